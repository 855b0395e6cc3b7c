// The battle screen through its widgets, against the real server library; ticks by the test.
#include "support/battle_rig.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/quiz_battle/parts/battle_card_stack.h"
#include "src/quiz_battle/parts/battle_statement_card.h"
#include "src/quiz_battle/quiz_battle_lobby.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include <QStackedWidget>
#include "toolkit/key_value_store.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/timer_source.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <memory>

using battle_rig::player;
using battle_rig::quiz;
using battle_rig::statement;

namespace {

// Lists the texts a player could read now. Labels on hidden panels are skipped, so a text from
// another phase of the battle does not satisfy a check by accident.
QStringList labelTexts(const QWidget *root)
{
    QStringList out;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(root->window()))
            continue;
        // A TextLabel is asked for its full text, as text() need not be the whole of it. Other
        // labels have only text().
        const auto *themed = qobject_cast<const TextLabel *>(label);
        out << (themed ? themed->fullText() : label->text());
    }
    return out;
}

} // namespace

// Plays the lobby against a real socket server with a clock moved by hand. The helpers build on
// each other: open() shows the page, toOffered() brings a rival and a quiz, and toPlaying() gets
// both sides ready and runs the countdown out. Messages travel through a real socket, so tests
// wait for them with QTRY, while time passes only by TimerSource::advance(). After either,
// settle() lets the widgets catch up.
class QuizBattleLobbyTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<SocketIoRig> m_rig;
    // Declared after the rig, so it would also be destroyed before it, the same order that
    // cleanup() follows.
    std::unique_ptr<Router> m_router;

    // Null while no lobby is open, which is how the tests see that it has closed. state() goes
    // through this pointer, so call it only while the lobby exists.
    QuizBattleLobby *lobby() const { return m_router->findChild<QuizBattleLobby *>(); }
    QuizBattleLobbyState *state() const { return lobby()->state(); }
    // Searched anew at each call, because buttons come and go with the phases. The result is null
    // when there is no such button.
    PrimaryButton *button(const QString &name) const { return m_router->findChild<PrimaryButton *>(name); }
    QString readyTitle() const { return button("readyButton")->options().title; }

    QList<QJsonObject> answers() const { return battle_rig::answers(*m_rig); }

    // The second pass picks up events that the first one has set off, such as a layout after a
    // rebuild.
    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    // The home page is pushed first so that the lobby, a full-screen dialog, has a page beneath it
    // to close onto.
    void open()
    {
        m_router = std::make_unique<Router>();
        RouteMap map;
        map.add("/", [](const RouteData &) { return Page::plain("Home", [](QWidget *p) -> QWidget * { return new QWidget(p); }); });
        map.add("/quiz_battle/lobby", [](const RouteData &) {
            return Page::fullScreenDialog("QuizBattleLobby", [](QWidget *p) -> QWidget * { return new QuizBattleLobby(p); });
        });
        m_router->setRouteMap(map);
        m_router->resize(900, 800);
        m_router->show();
        m_router->push("/");
        m_router->push("/quiz_battle/lobby");
        QTRY_VERIFY(lobby());
    }

    // Plays the server's part up to the offer: the lobby sends its token, the server answers with
    // the user, then with a rival and the quiz. The button's title is checked at each stop, so a
    // break in the joining shows up here.
    void toOffered(int duration = 60, QJsonArray issues = {statement(1), statement(2)})
    {
        open();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        QCOMPARE(readyTitle(), QStringLiteral("Подключение"));
        m_rig->emitEvent("user", player(17, "Анна"));
        QTRY_COMPARE(readyTitle(), QStringLiteral("Поиск соперника"));
        QVERIFY(button("readyButton")->options().isLoading);
        // The rival comes without a city, and the tests that look for "Город не указан" rely on
        // this.
        m_rig->emitEvent("enemy", player(42, "Робот", ""));
        m_rig->emitEvent("quiz", quiz(duration, issues));
        // The quiz is sent last, so once its statements have arrived the rival is known as well.
        QTRY_COMPARE(int(state()->issues().size()), int(issues.size()));
        settle();
    }

    // Takes the lobby from the offer into play. Pass offered as true when toOffered() has already
    // run; the duration and the statements given here are then not used.
    void toPlaying(int duration = 60, QJsonArray issues = {statement(1), statement(2)}, bool offered = false)
    {
        if (!offered)
            toOffered(duration, issues);
        button("readyButton")->press();
        m_rig->emitEvent("enemy_ready");
        m_rig->emitEvent("start");
        // The start message must have arrived before the clock is moved. Otherwise the six seconds
        // would pass before there is a countdown to run down.
        QTRY_VERIFY(state()->onStartCounting());
        // The countdown begins at 5 seconds, so 6000 ms carries it past its end.
        TimerSource::advance(6000);
        settle();
        // The card stack exists during play, so its presence is the sign that the battle has
        // begun.
        QTRY_VERIFY(lobby()->cardStack());
    }

private slots:
    void initTestCase() { m_service = std::make_unique<FakeService>(); }

    // Each test gets an empty store, a manual clock and a new server. The clock is switched before
    // any page opens, so that the lobby's timers start out under the test's control.
    void init()
    {
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("tok-17"));
        // The stored id 17 is the one the server's "user" message names later, and results are
        // keyed by it.
        KeyValueStore::get("default").write("profile", QString::fromUtf8(QJsonDocument(player(17, "Анна")).toJson()));
        TimerSource::useManual();
        m_rig = std::make_unique<SocketIoRig>();
        QString error;
        QVERIFY2(battle_rig::start(*m_rig, &error), qPrintable(error));
        m_service->clear();
    }

    // The router goes first, so the lobby is destroyed while its server still stands. The real
    // clock returns last, when nothing of the test uses the manual one any more.
    void cleanup()
    {
        m_router.reset();
        m_rig.reset();
        TimerSource::useReal();
    }

    // The player presses first. The title stays the same when the rival gets ready too; what
    // changes is the icon, which is there while the rival is awaited and gone afterwards.
    void theReadyButtonFollowsItsTable()
    {
        toOffered();
        QCOMPARE(readyTitle(), QStringLiteral("Готов!"));
        QVERIFY(button("readyButton")->isUsable());
        button("readyButton")->press();
        settle();
        QCOMPARE(readyTitle(), QStringLiteral("Ожидание соперника"));
        QVERIFY(!button("readyButton")->isUsable());
        QCOMPARE(button("readyButton")->options().icon.codePoint, char32_t(0xE766));
        m_rig->emitEvent("enemy_ready");
        QTRY_VERIFY(state()->enemyReady());
        settle();
        QCOMPARE(readyTitle(), QStringLiteral("Ожидание соперника"));
        QVERIFY(button("readyButton")->options().icon.isNull());
    }

    // The room's panels are rebuilt when the rival comes, under a ready button that stays.
    void tabGoesThroughTheRoomBeforeTheReadyButton()
    {
        toOffered();
        m_router->activateWindow();
        // The focus starts on the router itself, so the first Tab leads to the first stop of the
        // room.
        m_router->setFocus(Qt::OtherFocusReason);
        QStringList reached;
        for (int i = 0; i < 8; ++i) {
            // The key is sent to the native window and not to a widget, so Qt finds the receiver
            // as it would for a real key press.
            QTest::keyClick(m_router->windowHandle(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            // Stops when the focus is lost or has come round to the first name, so the last entry
            // is the final stop of the circle. Eight presses are the upper limit.
            if (!now || (!reached.isEmpty() && now->objectName() == reached.first()))
                break;
            reached << now->objectName();
        }
        QCOMPARE(reached.value(0), QStringLiteral("closeLobby"));
        QVERIFY2(reached.contains(QStringLiteral("statsRow")), qPrintable(reached.join(u' ')));
        QCOMPARE(reached.last(), QStringLiteral("readyButton"));
    }

    // The reverse order of the test above: the rival is ready and the player is not, so the button
    // invites him to start.
    void theRivalReadyFirstOffersToStart()
    {
        toOffered();
        m_rig->emitEvent("enemy_ready");
        QTRY_VERIFY(state()->enemyReady());
        settle();
        QCOMPARE(readyTitle(), QStringLiteral("Начать викторину"));
        QVERIFY(labelTexts(lobby()).contains("Личный счет"));
        QVERIFY(labelTexts(lobby()).contains("Город не указан"));
    }

    // The player may ask for another rival after a wait of ten seconds. 3000 ms leaves 7 on the
    // button, and 8000 more brings the total to 11 seconds, past the end of the wait.
    void theOtherRivalButtonCountsAndThenWorks()
    {
        toOffered();
        TimerSource::advance(3000);
        settle();
        QCOMPARE(button("otherRival")->options().title, QStringLiteral("Найти другого соперника  (7 сек)"));
        QVERIFY(!button("otherRival")->isUsable());
        TimerSource::advance(8000);
        settle();
        // The space at the end belongs to the title and stays when the seconds go, so the
        // comparison includes it.
        QCOMPARE(button("otherRival")->options().title, QStringLiteral("Найти другого соперника "));
        button("otherRival")->press();
        QTRY_COMPARE(m_rig->eventNames().last(), QStringLiteral("cancel_enemy"));
        // The server alone decides on the start: the countdown begins here although the ready
        // button was never pressed.
        m_rig->emitEvent("start");
        QTRY_VERIFY(state()->onStartCounting());
        settle();
        QVERIFY(!button("otherRival"));
        QCOMPARE(readyTitle(), QStringLiteral("Викторина начнется через  (5 сек)"));
    }

    void theRoomKeepsItsPanelsThroughEachTick_data()
    {
        QTest::addColumn<bool>("starting");
        QTest::newRow("waiting to find another rival") << false;
        QTest::newRow("counting down to the start") << true;
    }
    // A tick may change a title but must not rebuild the room. A rebuild would destroy widgets in
    // use, the one with the keyboard focus among them.
    void theRoomKeepsItsPanelsThroughEachTick()
    {
        QFETCH(bool, starting);
        toOffered();
        if (starting) {
            button("readyButton")->press();
            m_rig->emitEvent("enemy_ready");
            m_rig->emitEvent("start");
            QTRY_VERIFY(state()->onStartCounting());
            settle();
        }
        // The seconds stand on the ready button during the countdown and on the other-rival button
        // before it.
        const auto counted = [&] { return starting ? readyTitle() : button("otherRival")->options().title; };
        QWidget *room = m_router->findChild<QWidget *>(QStringLiteral("waitingRoom"));
        // A QPointer turns null when its widget is deleted, so the list records which of the first
        // widgets are still alive.
        QList<QPointer<QWidget>> shown;
        for (QWidget *w : room->findChildren<QWidget *>())
            shown << w;
        // Guards against an empty room, for which the checks on the list below would pass without
        // proving anything.
        QVERIFY(shown.size() > 5);
        // The countdown starts at 5, so two ticks give 4 and 3. The other wait runs from ten, so
        // for it the test asks just for a changed title that still names seconds.
        for (const QString &seconds : {QStringLiteral("(4 сек)"), QStringLiteral("(3 сек)")}) {
            const QString before = counted();
            TimerSource::advance(1000);
            settle();
            // Widgets given to deleteLater() can outlive processEvents(), so their deletion is
            // forced here. Without it a replaced panel would still look alive.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(counted() != before && (starting || counted().contains(QStringLiteral("сек)"))), qPrintable(counted()));
            if (starting)
                QVERIFY2(counted().endsWith(seconds), qPrintable(counted()));
            QVERIFY(std::all_of(shown.begin(), shown.end(), [](const QPointer<QWidget> &w) { return !w.isNull(); }));
            // Together with the check above this rules out both replaced and added widgets: the
            // old ones live and no new ones have joined them.
            QCOMPARE(room->findChildren<QWidget *>().size(), shown.size());
        }
    }

    void theClockReadsItsTime_data()
    {
        QTest::addColumn<bool>("counting");
        QTest::addColumn<qint64>("left"); // -1: none yet
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the first tick") << true << qint64(-1) << false << "...";
        QTest::newRow("a minute") << true << qint64(60) << false << "01:00";
        // The clock shows minutes and seconds without hours, so 3600 seconds reads as 00:00.
        QTest::newRow("an hour") << true << qint64(3600) << false << "00:00";
        // 754 = 12 × 60 + 34.
        QTest::newRow("minutes and seconds") << true << qint64(754) << false << "12:34";
        QTest::newRow("finished") << false << qint64(0) << true << "Завершено";
        // When the clock is not counting, the finished flag alone chooses between "Завершено" and
        // the dots; the time left is 0 in both rows.
        QTest::newRow("stopped") << false << qint64(0) << false << "...";
    }

    void theClockReadsItsTime()
    {
        QFETCH(bool, counting);
        QFETCH(qint64, left);
        QFETCH(bool, finished);
        QFETCH(QString, text);
        // The -1 of the table stands for no value, which the clock takes as an empty optional.
        QCOMPARE(QuizBattleLobby::clockText(counting, left < 0 ? std::nullopt : std::optional(left), finished), text);
    }

    void theBattleClockShowsInTheBar()
    {
        toPlaying();
        settle();
        QCOMPARE(m_router->findChild<TextLabel *>("battleClock")->fullText(), QStringLiteral("..."));
        TimerSource::advance(1000);
        settle();
        // The first tick shows the full duration, 60 seconds as 01:00, and not 00:59.
        QCOMPARE(m_router->findChild<TextLabel *>("battleClock")->fullText(), QStringLiteral("01:00"));
        QCOMPARE(m_router->findChild<TextLabel *>("rivalCity")->fullText(), QStringLiteral("Город не указан"));
        // The close button of the waiting room is gone once the battle runs.
        QVERIFY(!m_router->findChild<QWidget *>("closeLobby"));
    }

    // Answers three cards in three ways: a drag beyond the threshold, a tap on "Неверно" and a tap
    // on "Верно". The server should receive 0 for "Верно" and 1 for "Неверно", with the index
    // counted from zero.
    void swipesDragsAndTapsAnswerTheCards()
    {
        toPlaying(60, {statement(1), statement(2), statement(3)});
        BattleCardStack *stack = lobby()->cardStack();
        auto *top = static_cast<BattleStatementCard *>(stack->card(0));
        QCOMPARE(top->objectName(), QStringLiteral("card1"));
        stack->dragBy(30); // to the right: "Неверно" lights
        settle();
        QVERIFY(top->falseHighlighted());
        QVERIFY(!top->trueHighlighted());
        QCOMPARE(top->falseColor(), QColor(Qt::white));
        stack->dragBy(-30);
        settle();
        QVERIFY(top->trueHighlighted());
        stack->dragBy(-80);
        stack->release(); // beyond the threshold: left
        // The swipe runs on the manual clock, so it ends only when the test moves time on. The
        // extra 16 ms carries the clock past its end.
        TimerSource::advance(BattleCardStack::kSwipeMs + 16);
        QTRY_COMPARE(answers().size(), 1);
        QCOMPARE(answers().at(0), (QJsonObject{{"index", 0}, {"answer", 0}}));
        stack->dragBy(20);
        stack->release(); // short of it: back
        TimerSource::advance(BattleCardStack::kSwipeMs + 16);
        // The short drag leaves the second card on top. Had it counted as an answer, the tap below
        // would not be the second one.
        QCOMPARE(stack->topIndex(), 1);
        QTest::mouseClick(stack->card(1)->findChild<QWidget *>("halfFalse"), Qt::LeftButton);
        TimerSource::advance(BattleCardStack::kSwipeMs + 16);
        QTRY_COMPARE(answers().size(), 2);
        QCOMPARE(answers().at(1), (QJsonObject{{"index", 1}, {"answer", 1}}));
        QTest::mouseClick(stack->card(2)->findChild<QWidget *>("halfTrue"), Qt::LeftButton);
        TimerSource::advance(BattleCardStack::kSwipeMs + 16);
        QTRY_COMPARE(answers().size(), 3);
        QCOMPARE(answers().at(2).value("answer").toInt(), 0);
        TimerSource::advance(1000);
        settle();
        // After the last card the player waits for the rival, and the bar's clock goes on until
        // the time is up.
        QTRY_VERIFY(m_router->findChild<QWidget *>("waitingView") && m_router->findChild<QWidget *>("waitingView")->isVisible());
        QVERIFY(labelTexts(lobby()).contains("Ожидание соперника"));
        QCOMPARE(m_router->findChild<TextLabel *>("battleClock")->fullText(), QStringLiteral("01:00")); // it runs on
        // 61000 ms is more than the whole battle of 60 seconds, so the clock must reach its end
        // whatever had passed before.
        TimerSource::advance(61000);
        settle();
        QCOMPARE(m_router->findChild<TextLabel *>("battleClock")->fullText(), QStringLiteral("Завершено"));
        QCOMPARE(answers().size(), 3); // every statement had its answer: no time-outs
    }

    void aBattleIsAnsweredFromTheKeyboard()
    {
        toPlaying(60, {statement(1), statement(2), statement(3), statement(4)});
        m_router->activateWindow();
        // QApplication::focusWidget() stays null while the application has no active window, so
        // the test waits for activation before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(m_router.get()));
        settle();
        BattleCardStack *stack = lobby()->cardStack();
        // The receiver is looked up at each press, because the focus moves on with the cards. The
        // clock then runs past the swipe, so the next card is on top when the lambda returns.
        const auto press = [this](int key) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY2(target, "nothing holds the keyboard");
            QTest::keyClick(target, Qt::Key(key));
            TimerSource::advance(BattleCardStack::kSwipeMs + 16);
            settle();
        };
        // The top card's "Верно" holds the keyboard as the battle starts; the card behind is no stop.
        QTRY_COMPARE(QApplication::focusWidget(), stack->card(0)->findChild<QWidget *>("halfTrue"));
        QCOMPARE(stack->card(1)->findChild<QWidget *>("halfTrue")->focusPolicy(), Qt::NoFocus);
        press(Qt::Key_Left); // a swipe to the left: "Верно"
        QTRY_COMPARE(answers().size(), 1);
        QCOMPARE(answers().at(0), (QJsonObject{{"index", 0}, {"answer", 0}}));
        press(Qt::Key_Right); // to the right: "Неверно"
        QTRY_COMPARE(answers().size(), 2);
        QCOMPARE(answers().at(1), (QJsonObject{{"index", 1}, {"answer", 1}}));
        // Each half is a button: Tab to "Неверно", Space answers with it.
        QCOMPARE(QApplication::focusWidget(), stack->card(2)->findChild<QWidget *>("halfTrue"));
        // Sent directly and not through press(), since Tab starts no swipe and needs no time to
        // pass.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), stack->card(2)->findChild<QWidget *>("halfFalse"));
        press(Qt::Key_Space);
        QTRY_COMPARE(answers().size(), 3);
        QCOMPARE(answers().at(2), (QJsonObject{{"index", 2}, {"answer", 1}}));
        // The keyboard stays on the same half of the next card; Enter answers too.
        QCOMPARE(QApplication::focusWidget(), stack->card(3)->findChild<QWidget *>("halfFalse"));
        press(Qt::Key_Return);
        QTRY_COMPARE(answers().size(), 4);
        QCOMPARE(answers().at(3), (QJsonObject{{"index", 3}, {"answer", 1}}));
    }

    void aPictureThatFailsSaysSo()
    {
        // The first picture's address is answered with an error, which the card has to show in the
        // picture's place.
        m_service->onResponse("GET", "/u/broken.png", FakeResponse::error(404, "нет"));
        toPlaying(60, {statement(1, {0}, "/u/broken.png"), statement(2, {0}, "@evil.example/x.png")});
        auto *card = lobby()->cardStack()->card(0);
        QTRY_VERIFY(card->findChild<QWidget *>("pictureError") && card->findChild<QWidget *>("pictureError")->isVisible());
        // One request: a failed picture is not asked for again.
        QCOMPARE(m_service->requestsTo("/u/broken.png").size(), 1);
        // The second statement's image is not a plain path like the first one, and its card is
        // expected to have no picture widget at all.
        QVERIFY(!lobby()->cardStack()->card(1)->findChild<QWidget *>("statementPicture"));
    }

    void theResultNamesTheOutcome_data()
    {
        QTest::addColumn<int>("winner");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("the player") << 17 << "Вы победили!";
        // A winner of 0 means that nobody won.
        QTest::newRow("a draw") << 0 << "Ничья";
        QTest::newRow("the rival") << 42 << "Вы проиграли!";
    }

    void theResultNamesTheOutcome()
    {
        QFETCH(int, winner);
        QFETCH(QString, outcome);
        toPlaying(60, {statement(1), statement(2, {1}), statement(3, {0, 1}), statement(4)});
        // The marks are keyed by player id, one for each statement. The player's are 1, 0, 1 and
        // 3; two of them are 1, which gives the 2 points checked below, so the 3 earns nothing.
        m_rig->emitEvent("result", QJsonObject{{"status", "success"}, {"description", "Итог битвы"}, {"winner", winner}, {"loser", 0},
                                               {"answers", QJsonObject{{"17", QJsonArray{1, 0, 1, 3}}, {"42", QJsonArray{0, 0, 0, 0}}}}});
        QTRY_VERIFY(m_router->findChild<QWidget *>("resultView"));
        QCOMPARE(m_router->findChild<TextLabel *>("outcome")->fullText(), outcome);
        QTRY_VERIFY2(labelTexts(lobby()).contains("Итог битвы"), qPrintable(labelTexts(lobby()).join("|")));
        QVERIFY(labelTexts(lobby()).contains("2")); // the player's points
        QCOMPARE(static_cast<TextLabel *>(m_router->findChild<QStackedWidget *>("barTitles")->widget(0))->fullText(), QStringLiteral("Результат"));
        QVERIFY(!button("backToStart")->isVisible());
        // One millisecond before the delay ends the button is still hidden, and the next one shows
        // it. The manual clock makes so exact a check possible.
        TimerSource::advance(QuizBattleLobby::kBackButtonDelayMs - 1);
        QVERIFY(!button("backToStart")->isVisible());
        TimerSource::advance(1);
        QVERIFY(button("backToStart")->isVisible());
        button("backToStart")->press();
        QTRY_VERIFY(!lobby());
        // Going back closes the lobby and with it the connection, once.
        QTRY_COMPARE(m_rig->count("disconnect"), 1);
    }

    // Ten answers each wrap to several rows: every square of both players shows in full.
    void theResultShowsEveryAnswerOfBothPlayers()
    {
        // The player's marks are six ones and then four zeros, the rival's alternate from 1, so
        // both colours occur in both sets of squares.
        QJsonArray issues, mine, theirs;
        for (int id = 1; id <= 10; ++id) {
            issues.append(statement(id));
            mine.append(id <= 6 ? 1 : 0);
            theirs.append(id % 2);
        }
        toPlaying(60, issues);
        m_rig->emitEvent("result", QJsonObject{{"status", "success"}, {"description", ""}, {"winner", 17}, {"loser", 42},
                                               {"answers", QJsonObject{{"17", mine}, {"42", theirs}}}});
        QTRY_VERIFY(m_router->findChild<QWidget *>("resultView"));
        settle();
        const auto squares = m_router->findChild<QWidget *>("resultView")->findChildren<QWidget *>("answerSquare");
        QCOMPARE(squares.size(), 20);
        QWidget *window = m_router->window();
        // Counts the squares that are really painted. A widget can call itself visible and still
        // be cut off by its parent, so the colour is read from a picture of the whole window.
        const auto shown = [&] {
            const QImage shot = window->grab().toImage();
            int n = 0;
            for (QWidget *square : squares) {
                // A corner of the square: its colour, not the white mark in the middle.
                const QPoint corner = square->mapTo(window, QPoint(6, 6));
                const QColor c = shot.pixelColor(corner);
                const QColor want = square->property("correct").toBool() ? QColor(0x66, 0xBB, 0x6A) : QColor(0xEF, 0x53, 0x50);
                // The three channel differences are added up and must stay below 40. The two
                // wanted colours are 137 + 104 + 26 = 267 apart, so one cannot pass for the other.
                n += square->isVisible() && !square->visibleRegion().isEmpty()
                     && qAbs(c.red() - want.red()) + qAbs(c.green() - want.green()) + qAbs(c.blue() - want.blue()) < 40;
            }
            return n;
        };
        // The grab is repeated until the 20 squares are painted, as the result may still be
        // settling.
        QTRY_COMPARE(shown(), 20);
    }

    void aSquareOpensItsQuestion_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("answer");
        QTest::newRow("true") << 0 << "Верно";
        QTest::newRow("false") << 1 << "Неверно";
        QTest::newRow("two correct answers") << 2 << "???";
    }

    void aSquareOpensItsQuestion()
    {
        QFETCH(int, index);
        QFETCH(QString, answer);
        toPlaying(60, {statement(1), statement(2, {1}), statement(3, {0, 1})});
        m_rig->emitEvent("result", QJsonObject{{"status", "success"}, {"description", ""}, {"winner", 17}, {"loser", 42},
                                               {"answers", QJsonObject{{"17", QJsonArray{1, 0, 1}}}}});
        QTRY_VERIFY(m_router->findChild<QWidget *>("resultView"));
        settle();
        const auto squares = m_router->findChild<QWidget *>("resultView")->findChildren<QWidget *>("answerSquare");
        QCOMPARE(squares.size(), 3); // the rival's answers are missing: no squares of his
        // The squares stand in the order of the statements, so the index from the table picks the
        // square and the question alike.
        QTest::mouseClick(squares.at(index), Qt::LeftButton);
        // The question opens above the lobby, so it is searched for from the window.
        QTRY_VERIFY(m_router->window()->findChild<QWidget *>("questionView"));
        QWidget *view = m_router->window()->findChild<QWidget *>("questionView");
        QCOMPARE(view->findChild<TextLabel *>("correctAnswer")->fullText(), answer);
        QVERIFY(labelTexts(view).contains("Правильный ответ:"));
        QVERIFY(labelTexts(view).contains("Комментарий"));
    }

    void theChannelsFailuresAreShownToThePlayer_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("text");
        QTest::newRow("a drop during the battle") << "drop" << "Связь с сервером потеряна, бой прерван";
        QTest::newRow("a refused join") << "refusal" << "Сервер викторины отказал в подключении";
    }

    // Both failures end in a snack bar, but they are set up at different moments: a drop needs a
    // running battle, while the refusal must be in place before the lobby opens and tries to join.
    void theChannelsFailuresAreShownToThePlayer()
    {
        QFETCH(QString, failure);
        QFETCH(QString, text);
        if (failure == "drop") {
            toPlaying();
            m_rig->kill();
            // The broken battle is not kept for later: the cards go and the phase returns to
            // searching.
            QTRY_VERIFY(!lobby()->cardStack());
            QCOMPARE(state()->phase(), QuizBattlePhase::Searching);
        } else {
            m_rig->reject(true);
            open();
        }
        QTRY_VERIFY(Overlay::of(lobby())->currentSnackBar());
        QCOMPARE(Overlay::of(lobby())->currentSnackBar()->findChild<TextLabel *>("snackText")->fullText(), text);
    }

    // Leaving in the middle of a battle must stop the timers and close the connection, without
    // sending the server any further event.
    void aConfirmedExitDuringPlayClosesAndStopsEverything()
    {
        toPlaying();
        lobby()->confirmExit();
        QTRY_VERIFY(m_router->window()->findChild<PrimaryButton *>("confirmExit"));
        // Counted before the exit is confirmed, so that the last check catches an event sent while
        // closing. The disconnect is counted apart from these events.
        const int events = int(m_rig->eventNames().size());
        m_router->window()->findChild<PrimaryButton *>("confirmExit")->press();
        QTRY_VERIFY(!lobby());
        QTRY_COMPARE(TimerSource::activeCount(), 0);
        QTRY_COMPARE(m_rig->count("disconnect"), 1);
        QCOMPARE(m_rig->eventNames().size(), events);
    }

    void screenshotsOfEveryPhase_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screenshotsOfEveryPhase()
    {
        QFETCH(bool, dark);
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        const QString dir = QCoreApplication::applicationDirPath() + "/../screenshots";
        QDir().mkpath(dir);
        const QString suffix = dark ? "dark" : "light";
        // The real wait after settle() leaves time for painting. The name and the theme make up
        // the file name, as in battle-playing-dark.png.
        const auto shoot = [&](const QString &name) {
            settle();
            QTest::qWait(50);
            QVERIFY(m_router->grab().save(dir + QStringLiteral("/battle-%1-%2.png").arg(name, suffix)));
        };
        toOffered(60, {statement(1), statement(2), statement(3)});
        shoot("offered");
        // The room is already open from the step above, so the last argument skips toOffered() and
        // goes straight to the ready button.
        toPlaying(60, {statement(1), statement(2), statement(3)}, true);
        // One tick puts a time on the clock in place of the dots, and the drag then holds the top
        // card to the left for the picture.
        TimerSource::advance(1000);
        lobby()->cardStack()->dragBy(-40);
        // Progress is keyed by player id, like the answers of the result: 1 for the player and 2
        // for the rival.
        m_rig->emitEvent("progress", QJsonObject{{"17", 1}, {"42", 2}});
        TimerSource::advance(1000);
        shoot("playing");
        m_rig->emitEvent("result", QJsonObject{{"status", "success"}, {"description", "Верных ответов: у вас 2 из 3, у соперника 1."},
                                               {"winner", 17}, {"loser", 42},
                                               {"answers", QJsonObject{{"17", QJsonArray{1, 0, 1}}, {"42", QJsonArray{0, 0, 1}}}}});
        QTRY_VERIFY(m_router->findChild<QWidget *>("resultView"));
        TimerSource::advance(2000);
        // The result gets time on both clocks: two seconds on the manual one above and 600 ms of
        // real time here.
        QTest::qWait(600);
        shoot("result");
        // The theme instance is shared, so the light mode is put back for whatever runs next.
        Theme::instance()->setMode(Theme::Mode::Light);
    }
};

VELORA_TEST_MAIN(QuizBattleLobbyTest)
#include "tst_quiz_battle_lobby.moc"
