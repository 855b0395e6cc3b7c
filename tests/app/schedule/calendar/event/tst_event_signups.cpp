// The applications for a lesson: the heading, the list, accepting one and rejecting them all.
#include "support/app_window.h"
#include "support/test_main.h"

#include "event_fixture.h"
#include "src/schedule/calendar/event/components/event_signup_approve_dialog.h"
#include "src/schedule/calendar/event/components/event_signup_cancel_all_dialog.h"
#include "src/schedule/calendar/event/components/event_signups_block.h"
#include "src/schedule/calendar/event/components/event_signups_block_title.h"
#include "src/shared/alert_title.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "support/contrast.h"
#include "toolkit/timer_source.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
// Checks how applications for lesson 42 are loaded, shown and decided, from the block that lists
// them and the title that rejects them all to the two dialogs that send the decision. Each test
// registers answers for the addresses below, builds a widget on the host or in a running app,
// presses its buttons and then looks at the recorded requests. Success is reported through a
// callback that raises m_done, so that counter shows whether a decision was reported and how
// often. A refused decision has to leave the counter at 0 and the dialog open.
const QString kSignups = QStringLiteral("/api/mobile/v2/schedule/42/signups");
const QString kCancelAll = QStringLiteral("/api/mobile/v2/schedule/42/signups/cancel_all");

// The id 42 has to match the one in the two addresses above, or the widgets would ask for
// something that has no answer registered.
ScheduleItem openLesson(qint64 signups = 2)
{
    return ScheduleItem::fromJson(lesson(42, "2024-03-06 14:00", 60, {{"signups_count", signups}}));
}

// The learner's id follows from the application's: 901 gives person 1 and 902 gives person 2. The
// fields in extra are inserted last and so replace a default of the same name.
QJsonObject signup(qint64 id, const QString &name, const QString &createdAt, QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"student", person(id - 900, name)}, {"created_at", createdAt}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace

// QtTest runs all the tests on one object, so m_done carries over from one to the next unless init
// clears it.
class EventSignupsTest : public EventFixture
{
    Q_OBJECT
    int m_done = 0;

    // Without a host the block is put into the layout of m_host, which becomes its parent, and is
    // shown. With a host it is returned without a parent, and the caller has to place it in a
    // layout.
    EventSignupsBlock *makeBlock(bool inDialog = false, QWidget *host = nullptr)
    {
        auto *block = new EventSignupsBlock(inDialog, openLesson(), [this] { ++m_done; });
        if (!host) {
            m_host->layout()->addWidget(block);
            block->show();
        }
        return block;
    }
    // The two applications differ on purpose: the first has both track counts and a three-part
    // name, the second has neither counts nor a patronymic. The missing counts are expected to
    // read as "0/0".
    void serveTwo()
    {
        m_service.onJson("GET", kSignups,
                         QJsonObject{{"signups", QJsonArray{signup(901, "Соколова Анна Викторовна", "2024-03-04 10:00:00",
                                                                   {{"finished_tracks", 3}, {"max_tracks", 20}}),
                                                            signup(902, "Морозов Павел", "2024-03-05 06:10:00")}}});
    }

private slots:
    void initTestCase()
    {
        useMoscow();
        TimerSource::useManual();
    }
    void init()
    {
        resetEach();
        signIn(3, 105, "Сергей Волков");
        m_done = 0;
        openHost(true);
    }
    // The host goes before the app, and the service then waits for its clients to settle. The
    // theme is one object shared by the whole run, so it is set back here, where it also happens
    // after a check has ended a test early.
    void cleanup()
    {
        closeHost();
        m_app.reset();
        FakeService::waitForClientsToSettle();
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // The two nouns follow different rules. The applications agree with the last digits, so 21
    // takes the same form as 1 while 11 goes with 5. The learner is singular for exactly 1 only:
    // 21 gives "21 заявка от учеников".
    void titleCountsTheApplications_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << qint64(1) << "1 заявка от ученика";
        QTest::newRow("2") << qint64(2) << "2 заявки от учеников";
        QTest::newRow("3") << qint64(3) << "3 заявки от учеников";
        QTest::newRow("5") << qint64(5) << "5 заявок от учеников";
        QTest::newRow("11") << qint64(11) << "11 заявок от учеников";
        QTest::newRow("21") << qint64(21) << "21 заявка от учеников";
    }
    void titleCountsTheApplications()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        auto *title = new EventSignupsBlockTitle(openLesson(count), {}, m_host);
        QCOMPARE(title->text(), text);
        // text() is checked above; this makes sure that the label on screen carries the same
        // string.
        QVERIFY(title->findChildren<TextLabel *>().constFirst()->fullText() == text);
        QCOMPARE(title->cancelAllButton()->text(), QStringLiteral("Отклонить все"));
        QCOMPARE(title->cancelAllButton()->color(), QColor::fromRgba(0xFFEF5350));
    }

    void rowsShowWhenAndWhoApplied()
    {
        serveTwo();
        EventSignupsBlock *block = makeBlock();
        // Checked before the event loop has run again, while the answer can't have been handled
        // yet. From the moment it is built the block must count as loading and show the indicator.
        QVERIFY(block->isLoading());
        QVERIFY(block->findChild<LoadingIndicator *>());
        QTRY_VERIFY(!block->isLoading());
        settle();
        QCOMPARE(m_service.requestsTo(kSignups).size(), 1);
        QCOMPARE(block->rows().size(), 2);
        QVERIFY(!block->findChild<LoadingIndicator *>());
        // 10:00 UTC is 13:00 in Moscow; the clock stands at 5 March 9:40 there.
        const auto texts = [&](int row, const char *name) {
            return block->rows().at(row)->findChild<QWidget *>(name);
        };
        // The age is cut down to whole hours: from 4 March 13:00 to 5 March 9:40 is 20 hours 40
        // minutes, shown as 20 hours. For the second row 06:10 UTC becomes 9:10, which is 30
        // minutes back and so is told in minutes.
        QCOMPARE(static_cast<TextLabel *>(texts(0, "signupCreated"))->fullText(), QStringLiteral("4 марта 13:00, 20 часов назад"));
        QCOMPARE(static_cast<TextLabel *>(texts(0, "signupName"))->fullText(), QStringLiteral("Соколова А. В."));
        QCOMPARE(EventSignupsBlock::tracksText(block->signups().at(0)), QStringLiteral("3/20"));
        QCOMPARE(static_cast<TextLabel *>(texts(1, "signupCreated"))->fullText(), QStringLiteral("5 марта 9:10, 30 минут назад"));
        QCOMPARE(EventSignupsBlock::tracksText(block->signups().at(1)), QStringLiteral("0/0"));
    }

    // When and who applied read as body text in both themes.
    void rowsReadInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rowsReadInBothThemes()
    {
        QFETCH(bool, dark);
        // Without animation the colours take their final values at once, so the contrast isn't
        // measured halfway through a change of theme.
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        serveTwo();
        EventSignupsBlock *block = makeBlock();
        QTRY_VERIFY(!block->isLoading());
        settle();
        QStringList failures;
        // Runs again on each retry of the check below, so it starts by emptying the list;
        // otherwise a failure from an early, half-drawn pass would stay in it. A label that passes
        // gives an empty string, and one that fails gives the text for the message.
        const auto measure = [&] {
            failures.clear();
            for (QWidget *row : block->rows())
                for (TextLabel *label : row->findChildren<TextLabel *>()) {
                    // A hidden or empty label has no pixels of text to measure.
                    if (!label->isVisible() || label->fullText().isEmpty())
                        continue;
                    if (const QString failure = contrast::below(label, label->fullText()); !failure.isEmpty())
                        failures << failure;
                }
            return failures.isEmpty();
        };
        QTRY_VERIFY2(measure(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // A refusal, an unreadable body and a genuinely empty list must all end alike: no rows and no
    // indicator.
    void emptyOrFailedLoadsShowNoRows_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("empty list") << FakeResponse::json(QJsonObject{{"signups", QJsonArray{}}});
        QTest::newRow("refused") << FakeResponse::error(500, "Ошибка");
        QTest::newRow("refused, body not JSON") << FakeResponse::html(500);
        QTest::newRow("answer not JSON") << FakeResponse::html(200);
    }
    void emptyOrFailedLoadsShowNoRows()
    {
        QFETCH(FakeResponse, answer);
        m_service.onResponse("GET", kSignups, answer);
        EventSignupsBlock *block = makeBlock();
        // The loading state has to end after a failed request too, or the indicator would turn for
        // ever.
        QTRY_VERIFY(!block->isLoading());
        settle();
        QVERIFY(block->rows().isEmpty());
        QVERIFY(!block->findChild<LoadingIndicator *>());
        // A failed load is silent: the block shows no message over the page.
        QVERIFY(!Overlay::of(m_host)->currentSnackBar());
    }

    void acceptingPostsBothIdsAndReportsAfterClosing()
    {
        serveTwo();
        m_service.onJson("POST", kSignups + "/902", QJsonObject{{"status", "success"}});
        EventSignupsBlock *block = makeBlock();
        QTRY_COMPARE(block->rows().size(), 2);
        block->rows().at(1)->tap();
        // A QPointer turns null when the route is deleted, so it can still be asked about after
        // the dialog has closed.
        QPointer<OverlayRoute> dialog = top();
        QCOMPARE(titleOf(dialog), QStringLiteral("Принять заявку"));
        auto *approve = dialog->findChild<EventSignupApproveDialog *>();
        // The dialog gives the full name in bold markup, unlike the rows, which shorten names to
        // initials.
        QVERIFY(approve->findChild<TextLabel *>("signupDialogText")->fullText().contains("<b>Морозов Павел</b>"));
        QCOMPARE(approve->button()->options().height, 42);
        approve->button()->press();
        QTRY_COMPARE(m_done, 1);
        // value(0) gives an empty request when none was sent, so the comparison of the method
        // fails with a message instead of reading past the end of the list.
        const FakeRequest sent = m_service.requestsTo(kSignups + "/902").value(0);
        QCOMPARE(sent.method, QByteArray("POST"));
        // Both ids travel in the address, the lesson as 42 and the application as 902, so there is
        // nothing to send in the body.
        QVERIFY(sent.body.isEmpty());
        QVERIFY(isGone(dialog));
        QCOMPARE(m_service.requestsTo(kSignups).size(), 1); // no reload of its own
    }

    // The server's own text is shown when there is one, be it in a status "error" or in a refusal.
    // Without it the general message stands in, also when the connection drops. A 200 answer that
    // isn't JSON has a message of its own, kDecoder.
    void aRefusedDecisionKeepsTheDialog_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("status error with text") << FakeResponse::json(QJsonObject{{"status", "error"}, {"error", "x"}}) << "x";
        QTest::newRow("status error") << FakeResponse::json(QJsonObject{{"status", "error"}}) << "Неизвестная ошибка";
        QTest::newRow("refused with text") << FakeResponse::error(404, "Заявка не найдена") << "Заявка не найдена";
        QTest::newRow("refused, body not JSON") << FakeResponse::html(500) << "Неизвестная ошибка";
        QTest::newRow("no answer") << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("answer not JSON") << FakeResponse::html(200) << kDecoder;
    }
    void aRefusedDecisionKeepsTheDialog()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("POST", kCancelAll, answer);
        QPointer<OverlayRoute> dialog = EventSignupCancelAllDialog::open(m_host, openLesson(), [this] { ++m_done; });
        auto *cancelAll = dialog->findChild<EventSignupCancelAllDialog *>();
        QCOMPARE(titleOf(dialog), QStringLiteral("Отменить все заявки"));
        cancelAll->button()->press();
        // Waits for the end of the submission and not for the error, so a dialog that stopped
        // without showing anything would fail on the next line.
        QTRY_VERIFY(!cancelAll->isSubmitting());
        verifyError(cancelAll->errorBox()->message(), text);
        QVERIFY(cancelAll->errorBox()->isVisibleTo(dialog));
        QVERIFY(!isGone(dialog));
        // The button must work again after a refusal, because the dialog stays open for another
        // try.
        QVERIFY(cancelAll->button()->isUsable());
        QCOMPARE(m_done, 0);
    }

    void aSecondPressClearsTheErrorAndSendsOnce()
    {
        serveTwo();
        m_service.onJson("POST", kSignups + "/901", QJsonObject{{"status", "error"}, {"error", "Занятие уже занято"}});
        EventSignupsBlock *block = makeBlock();
        QTRY_COMPARE(block->rows().size(), 2);
        block->openApprove(0);
        auto *approve = top()->findChild<EventSignupApproveDialog *>();
        approve->button()->press();
        QTRY_VERIFY(approve->error());
        // Takes the place of the refusal registered above. The delay of 150 ms keeps the request
        // running while the checks on the loading state are made; an instant answer could end it
        // first.
        m_service.onResponse("POST", kSignups + "/901", FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(150));
        approve->button()->press();
        // A second submission while the first is running must be ignored. The count at the end is
        // therefore 2: the refused request and one more, not 3.
        approve->submit();
        QVERIFY(!approve->error());
        QVERIFY(approve->errorBox()->isHidden());
        QVERIFY(approve->button()->options().isLoading);
        top()->close(); // closed while it runs: the decision still reports
        // The report must not depend on the dialog being alive, since the application has been
        // accepted on the server either way.
        QTRY_COMPARE(m_done, 1);
        QCOMPARE(m_service.requestsTo(kSignups + "/901").size(), 2);
    }

    // The title opens the dialog and hands its callback on, so m_done rises only once the request
    // made from the dialog has succeeded.
    void rejectingAllFromTheTitle()
    {
        m_service.onJson("POST", kCancelAll, QJsonObject{{"status", "success"}});
        auto *title = new EventSignupsBlockTitle(openLesson(5), [this] { ++m_done; }, m_host);
        m_host->layout()->addWidget(title);
        title->show();
        click(title->cancelAllButton());
        QPointer<OverlayRoute> dialog = top();
        auto *cancelAll = dialog->findChild<EventSignupCancelAllDialog *>();
        QVERIFY(cancelAll);
        QCOMPARE(cancelAll->button()->options().title, QStringLiteral("Отклонить все"));
        QCOMPARE(cancelAll->button()->options().color, QColor::fromRgba(0xFFEF5350));
        QCOMPARE(cancelAll->button()->options().height, 48);
        cancelAll->button()->press();
        QTRY_COMPARE(m_done, 1);
        QVERIFY(m_service.requestsTo(kCancelAll).value(0).body.isEmpty());
        QVERIFY(isGone(dialog));
    }

    void longPressInTheDialogLeavesForTheChat()
    {
        serveTwo();
        // The chat is a page of the router, so this test runs in a whole app window and not on the
        // bare host.
        m_app.open(QStringLiteral("/"), {1000, 800});
        settle();
        auto *holder = new QWidget;
        new QVBoxLayout(holder);
        // The first argument tells the block that it stands in a dialog, which has to close along
        // with the user card when the chat opens.
        EventSignupsBlock *block = makeBlock(true, holder);
        holder->layout()->addWidget(block);
        QPointer<OverlayRoute> lessonDialog = showVeloraDialog(holder, m_app.get(), QStringLiteral("Просмотр занятия"));
        QTRY_COMPARE(block->rows().size(), 2);
        // Calls the handler directly, with no press to hold. Row 0 is application 901, so the
        // learner is person 1 and the path below ends in 1.
        block->openUserInfo(0);
        QPointer<OverlayRoute> card = Overlay::of(m_app.get())->topRoute();
        QCOMPARE(card->objectName(), QStringLiteral("userInfoDialog"));
        QWidget *message = nullptr;
        for (QWidget *row : card->findChildren<QWidget *>("userCardRow"))
            if (row->accessibleName() == QStringLiteral("Отправить сообщение"))
                message = row;
        QVERIFY(message);
        click(message);
        QVERIFY(isGone(card));
        QVERIFY(isGone(lessonDialog));
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/messages/1"));
    }
};

VELORA_TEST_MAIN(EventSignupsTest)
#include "tst_event_signups.moc"
