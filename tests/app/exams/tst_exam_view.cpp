/*
 * Drives the exam page with fake replies and a hand-moved timer clock, and builds cards and timers
 * directly where no page is needed. Page cases register the reply first and open the route second,
 * since opening starts the load, and they let the page settle before they read its widgets.
 * TimerSource::advance() moves the count-down, while delayed replies and closing sheets take real
 * time and are awaited. The cases share the key-value store and the fake service, so each starts
 * from resetEach().
 */
#include "support/test_main.h"

#include "exams_fixture.h"
#include "src/exams/parts/exam_inavailable.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/exams/parts/exam_settings_button.h"
#include "src/exams/parts/exam_timer.h"
#include "src/shared/alert_title.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/spinner.h"
#include "support/log_capture.h"
#include "toolkit/carousel.h"
#include "toolkit/overlay.h"

// The runner's first page against the fake service: the load and its address, the notices,
// the count-down, the question card and the settings sheet.
class TestExamView : public ExamsFixture
{
    Q_OBJECT

    static QStringList verdicts(ExamIssueViewV2 *card)
    {
        // One entry per tile in the order of the answers, empty where a tile has no verdict, so a
        // single comparison also catches a verdict on the wrong tile.
        QStringList out;
        for (ExamAnswerTile *tile : card->answerTiles())
            out << tile->verdict();
        return out;
    }
    // The top route changes as sheets open and close, so it is looked up on each call and not
    // kept.
    OverlayRoute *topRoute() { return Overlay::of(m_app.get())->topRoute(); }

private slots:
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void themeOpensWithItsCountDownAndFirstQuestion()
    {
        // The delay keeps the run loading long enough for the checks on isLoading() and the
        // spinner. They need open(), which returns while the reply is still on its way.
        m_service.onResponse("GET", "/api/mobile/v2/start/101", FakeResponse::json(run(20)).delayed(150));
        open("/start/101");
        ExamView *v = view();
        QVERIFY(v);
        QVERIFY(v->runner()->isLoading());
        QVERIFY(v->appBar()->findChild<Spinner *>());
        QTRY_VERIFY(!v->runner()->isLoading());
        settle();
        QVERIFY(v->timer());
        QCOMPARE(v->titleText(), QStringLiteral("00:20:00"));
        QCOMPARE(v->currentCard()->values().issue.id, 1);
        QVERIFY(v->findChild<QWidget *>("card1"));
        // The count-down starts from 1200 seconds. After 61 of them 1139 are left, which is 18
        // minutes 59 seconds, and the runner keeps the other side of the sum, the 61 seconds gone.
        TimerSource::advance(61 * 1000);
        QCOMPARE(v->titleText(), QStringLiteral("00:18:59"));
        QCOMPARE(v->runner()->elapsed(), std::optional<QString>("00:01:01"));
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // A plus sign in a query is commonly read as a space, so the one in the version has to
        // travel as %2B. Only the most-failed route adds category_id, and it sends it empty when
        // the route names no category.
        QTest::newRow("most failed without a query") << "/start/most-failed" << "/api/mobile/v2/start/most-failed"
                                                     << "category_id=&v=1.3.5%2B26";
        // The category is 2+3 once decoded. It must come out encoded again, not with a bare plus
        // and not encoded twice.
        QTest::newRow("most failed of a category") << "/start/most-failed?category_id=2%2B3"
                                                   << "/api/mobile/v2/start/most-failed" << "category_id=2%2B3&v=1.3.5%2B26";
        QTest::newRow("bookmarked") << "/start/bookmarked" << "/api/mobile/v2/start/bookmarked" << "v=1.3.5%2B26";
        QTest::newRow("trial") << "/start/trials/7" << "/api/mobile/v2/start/trials/7" << "v=1.3.5%2B26";
        QTest::newRow("inner exam") << "/start/inner_exams/9" << "/api/mobile/v2/start/inner_exams/9" << "v=1.3.5%2B26";
        // Only the last part of the study plan's route, 44, becomes the id of the run; 23 and 1 do
        // not appear in the address.
        QTest::newRow("theme of the study plan") << "/study/23/1/theme/44" << "/api/mobile/v2/start/44" << "v=1.3.5%2B26";
    }
    void addresses()
    {
        QFETCH(QString, route);
        QFETCH(QString, path);
        m_service.on("GET", "/api/mobile/v2/start/*", [](const FakeRequest &) { return FakeResponse::json(run(2)); });
        openLoaded(route);
        const QList<FakeRequest> sent = m_service.requestsTo(path);
        // Exactly one request guards against a page that loads twice, and it makes sure that
        // first() below has an entry to read.
        QCOMPARE(sent.size(), 1);
        // The raw query is compared because a decoded one would hide whether the plus signs were
        // encoded.
        QTEST(sent.first().rawQuery, "query");
    }

    void runsThatCannotBeShown_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QString longText = QStringLiteral("Произошла неизвестная ошибка.\nВернитесь на главную страницу и напишите в поддержку в случае повторения ошибки.");
        const QJsonObject noIssues{{"exam", QJsonObject{{"time", 20}}}, {"issues", QJsonArray()}};
        // The first three rows are readable runs with an empty list, so the id alone chooses the
        // wording.
        QTest::newRow("no questions") << "/start/101" << FakeResponse::json(noIssues) << "Нет вопросов" << "Что-то пошло не так";
        QTest::newRow("empty bookmarks") << "/start/bookmarked" << FakeResponse::json(noIssues) << "Нет вопросов" << "Ваши закладки пусты";
        QTest::newRow("no statistics") << "/start/most-failed" << FakeResponse::json(noIssues) << "Нет вопросов" << "Недостаточно статистики";
        QTest::newRow("404 with its error") << "/start/101" << FakeResponse::error(404, "Тест удалён") << "Ошибка" << "Тест удалён";
        // An empty error differs from a missing one. The empty text falls back to the wording for
        // the status, while the row below, with no error field at all, gets the general text under
        // the general title.
        QTest::newRow("404 with an empty error") << "/start/101" << FakeResponse::error(404, "") << "Ошибка 404" << "Тестирование не найдено";
        QTest::newRow("404 without an error") << "/start/101" << FakeResponse::json(QJsonObject{}, 404) << "Ошибка" << longText;
        QTest::newRow("not JSON") << "/start/101" << FakeResponse::html(200) << "Ошибка" << longText;
        QTest::newRow("dropped connection") << "/start/101" << FakeResponse::drop() << "Ошибка" << longText;
        // These two replies arrive as successes but hold no exam object, so the run fails while it
        // is being read. An error text in the reply is then shown in place of the general one.
        QTest::newRow("no exam object") << "/start/101" << FakeResponse::json(QJsonObject{{"issues", questions(2)}}) << "Ошибка" << longText;
        QTest::newRow("no exam, with an error") << "/start/101" << FakeResponse::json(QJsonObject{{"error", "Закрыто"}}) << "Ошибка" << "Закрыто";
    }
    void runsThatCannotBeShown()
    {
        QFETCH(QString, route);
        QFETCH(FakeResponse, response);
        m_service.onResponse("GET", "/api/mobile/v2/start/*", response);
        ExamView *v = openLoaded(route);
        QVERIFY(v);
        QTRY_VERIFY(v->notice());
        // isHidden() asks about the bar's own state. A check for !isVisible() would also pass if
        // just a parent of the bar were not shown.
        QVERIFY(v->appBar()->isHidden());
        QTEST(v->notice()->title(), "title");
        QTEST(v->notice()->message(), "message");
        // A run that cannot be shown counts as done, although no question was answered.
        QVERIFY(v->runner()->isDone());
    }

    void forbiddenWithAnEmptyErrorShowsItsOwnWording()
    {
        // The client leaves for the root page on a 403, so the runner is checked on its own.
        m_service.onResponse("GET", "/api/mobile/v2/start/*", FakeResponse::error(403, ""));
        // The owner is declared before the runner, so it is destroyed after it and is still there
        // while the runner goes away.
        QObject owner;
        ExamRunner runner("101", false, false, std::nullopt, &owner);
        runner.fetch();
        QTRY_VERIFY(!runner.isLoading());
        QVERIFY(runner.forbidden());
        QVERIFY(runner.noIssues());
        // The empty error leaves no message to win over the status, which is how the 403 title is
        // reached.
        QCOMPARE(ExamInavailable::texts(runner.id(), runner.forbidden(), runner.notFound(), runner.errorText()).first,
                 QStringLiteral("Ошибка 403"));
    }

    void backLeavesForTheOpeningPage()
    {
        m_service.onResponse("GET", "/api/mobile/v2/start/*", FakeResponse::error(404, ""));
        ExamView *v = openLoaded("/start/101");
        QTRY_VERIFY(v->notice());
        QCOMPARE(v->notice()->backButton()->size(), QSize(320, 48));
        v->notice()->backButton()->press();
        QTRY_COMPARE(m_app->router()->currentPath(), QStringLiteral("/testings"));
    }

    void answerLeftAfterTheClosedPageDoesNothing()
    {
        // The reply comes 200 ms after the request, when the page has already been popped. The 400
        // ms wait below must stay longer than this delay, or the late reply would not be covered.
        m_service.onResponse("GET", "/api/mobile/v2/start/101", FakeResponse::json(run(20)).delayed(200));
        open("/start/101");
        QVERIFY(view());
        m_app->router()->pop();
        settle();
        QTest::qWait(400);
        // Moves the clock as well, so a count-down that outlived its page would show itself here.
        TimerSource::advance(5000);
        QCOMPARE(m_app->router()->currentPath(), QStringLiteral("/testings"));
    }

    void wrongAnswerShownWithTheRightOne()
    {
        m_service.onJson("GET", "/api/mobile/v2/start/101", run(20));
        ExamView *v = openLoaded("/start/101");
        ExamIssueViewV2 *card = v->currentCard();
        QCOMPARE(card->answerTiles().first()->text(), QStringLiteral("Первый")); // trimmed
        QCOMPARE(card->hintText(), QStringLiteral("Выберите один ответ"));
        card->answerTiles().at(0)->tap();
        settle();
        // The current card is asked for again after the answer, because the page may show it on a
        // new widget. The tiles are read from this card, not from the one that was tapped.
        card = v->currentCard();
        QCOMPARE(card->values().issue.answered, QList<qint64>{0});
        const QList<ExamAnswerTile *> tiles = card->answerTiles();
        QCOMPARE(tiles.at(0)->look(), AnswerLook::ChosenWrong);
        QCOMPARE(tiles.at(2)->look(), AnswerLook::RightNotChosen);
        QCOMPARE(tiles.at(1)->look(), AnswerLook::Faded);
        QCOMPARE(verdicts(card), (QStringList{"Ваш ответ неправильный", "", "Правильный ответ не выбран", ""}));
        // The answer is final: once it is given, no tile takes another tap, the chosen one
        // included.
        for (ExamAnswerTile *tile : tiles)
            QVERIFY(!tile->isTappable());
        QCOMPARE(card->ticketsText(), QStringLiteral("Билет 3 вопрос 1"));
        QVERIFY(card->commentsButton());
        QVERIFY(card->bookmarkButton());
        QVERIFY(card->commentBox()); // explained once answered in a plain run
    }

    void hiddenCorrectnessShowsOnlyTheChoice()
    {
        m_service.onJson("GET", "/api/mobile/v2/start/trials/7", run(20, "trial"));
        ExamView *v = openLoaded("/start/trials/7");
        ExamIssueViewV2 *card = v->currentCard();
        // What could help with the answer, the comments and the ticket number, is missing in a
        // trial from the start.
        QVERIFY(!card->commentsButton());
        QVERIFY(card->ticketsText().isEmpty());
        card->answerTiles().at(1)->tap(); // confirmation is on in a trial: a pick first
        settle();
        QCOMPARE(v->currentCard()->answerTiles().at(1)->look(), AnswerLook::Picked);
        QCOMPARE(verdicts(v->currentCard()).at(1), QStringLiteral("Выбранный ответ"));
        v->runner()->confirmAnswers();
        settle();
        card = v->currentCard();
        // Neither the look nor the verdicts say whether the choice was right, and the explanation
        // stays away even after the answer, unlike in a plain run.
        QCOMPARE(card->answerTiles().at(1)->look(), AnswerLook::ChosenHidden);
        QCOMPARE(verdicts(card), (QStringList{"", "Ваш ответ", "", ""}));
        QVERIFY(!card->commentBox());
    }

    void timedOutQuestionMarksTheRightAnswer()
    {
        ExamIssue issue = ExamIssue::fromJson(question(3, {1}));
        // No answer has index 999, so the question is answered but nothing was chosen. The hint
        // then merely names the list and no longer asks for a choice.
        issue.answered = {999};
        ExamIssueViewV2 card({issue, {}, true, true, false, {}}, [](int) {});
        QCOMPARE(card.answerTiles().at(1)->look(), AnswerLook::RightNotChosen);
        QCOMPARE(card.answerTiles().at(1)->verdict(), QStringLiteral("Правильный ответ не выбран"));
        QCOMPARE(card.hintText(), QStringLiteral("Варианты ответов"));
    }

    void answerShares_data()
    {
        QTest::addColumn<QList<qint64>>("stats");
        QTest::addColumn<QStringList>("shares");
        // Four people answered, so 3 of 4 gives 75% and 1 of 4 gives 25%. An answer nobody chose
        // still shows its zero as long as someone answered the question.
        QTest::newRow("three and one") << QList<qint64>{0, 0, 3, 1} << QStringList{"0% (0)", "0% (0)", "75% (3)", "25% (1)"};
        // The total is taken from the entries there are, 2 + 2 = 4, and the answers beyond the
        // list stay without a share.
        QTest::newRow("shorter than the answers") << QList<qint64>{2, 2} << QStringList{"50% (2)", "50% (2)", "", ""};
        // A total of 0 gives nothing to divide by, so the shares are left empty and not shown as
        // 0%.
        QTest::newRow("nobody answered") << QList<qint64>{0, 0, 0, 0} << QStringList{"", "", "", ""};
    }
    void answerShares()
    {
        QFETCH(QList<qint64>, stats);
        ExamIssue issue = ExamIssue::fromJson(question(3));
        issue.answered = {2};
        ExamIssueViewV2 card({issue, {}, true, true, true, stats}, [](int) {});
        QStringList shares;
        for (ExamAnswerTile *tile : card.answerTiles())
            shares << tile->shareText();
        QTEST(shares, "shares");
    }

    void tapCallsOnAnswerOnceAfterTheVibration()
    {
        KeyValueStore::get("default").write("enableHapticFeedback", true);
        QList<int> taps;
        ExamIssueViewV2 card({ExamIssue::fromJson(question(3)), {}, true, false, false, {}}, [&](int i) { taps << i; });
        card.answerTiles().at(3)->tap();
        // The check follows the tap with no wait, so the callback has to run before tap() returns.
        // With vibration on it must be neither lost nor called twice.
        QCOMPARE(taps, QList<int>{3});
    }

    void picturesKeepTheirPosition()
    {
        // The third argument of question() sets how many pictures the question has.
        ExamIssueViewV2 one({ExamIssue::fromJson(question(1, {2}, 1)), {}, true, false, false, {}}, [](int) {});
        QVERIFY(one.carousel());
        QVERIFY(!one.dots()); // one picture: no bars

        ExamIssueViewV2 three({ExamIssue::fromJson(question(2, {2}, 3)), {}, true, false, false, {}}, [](int) {});
        QCOMPARE(three.dots()->count(), 3);
        // A duration of 0 jumps without an animation, so the new position is already stored when
        // the next line reads it.
        three.carousel()->animateToPage(1, 0);
        QCOMPARE(KeyValueStore::get("default").read("selected_image").toInt(), 1);
        // The position lives in the store and not in the card, so a card for another question
        // opens on the same picture.
        ExamIssueViewV2 next({ExamIssue::fromJson(question(3, {2}, 3)), {}, true, false, false, {}}, [](int) {});
        QCOMPARE(next.selectedImage(), 1);
        QCOMPARE(next.carousel()->currentIndex(), 1);
    }

    void storedPicturePosition_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("opened");
        QTest::newRow("the third") << QJsonValue(2) << 2;
        // With three pictures the last index is 2, so a stored 7 is brought down to it. Such a
        // value can be left by a question with more pictures.
        QTest::newRow("beyond the pictures: the last") << QJsonValue(7) << 2;
        QTest::newRow("a text counts as 0") << QJsonValue("вторая") << 0;
        // Text is converted when it holds a number, so "1" opens the second picture, while the
        // word in the row above falls back to 0.
        QTest::newRow("a number as text") << QJsonValue("1") << 1;
        QTest::newRow("nothing stored") << QJsonValue(QJsonValue::Undefined) << 0;
    }
    void storedPicturePosition()
    {
        QFETCH(QJsonValue, stored);
        if (!stored.isUndefined())
            KeyValueStore::get("default").write("selected_image", stored);
        // The card picks its picture while it is built, so the store has to be written before this
        // line.
        ExamIssueViewV2 card({ExamIssue::fromJson(question(2, {2}, 3)), {}, true, false, false, {}}, [](int) {});
        QTEST(card.carousel()->currentIndex(), "opened");
    }

    void freshSettingsSheet()
    {
        // Without signing in, the toggle below would close the sheet and store nothing, as the
        // guest's case shows.
        signIn();
        m_service.onJson("GET", "/api/mobile/v2/start/101", run(20));
        ExamView *v = openLoaded("/start/101");
        QVERIFY(v->settingsButton());
        int closes = 0;
        QObject::connect(v->settingsButton()->openModal(), &OverlayRoute::closed, [&] { ++closes; });
        settle();
        auto *sheet = topRoute()->findChild<ExamSettingsSheet *>();
        QVERIFY(sheet);
        // Nothing has been stored yet, so these are the defaults: moving on by itself is on, the
        // other two are off.
        QVERIFY(sheet->switchFor("enableAutoNext")->value());
        QVERIFY(!sheet->switchFor("enableConfirmationMode")->value());
        QVERIFY(!sheet->switchFor("enableHapticFeedback")->value());
        sheet->switchFor("enableConfirmationMode")->toggle();
        settle();
        QCOMPARE(KeyValueStore::get("default").read("enableConfirmationMode"), QJsonValue(true));
        // The sheet is looked up again after the toggle, so the check does not depend on the
        // earlier widget still being the one on show.
        QVERIFY(topRoute()->findChild<ExamSettingsSheet *>()->switchFor("enableConfirmationMode")->value());
        QVERIFY(!v->runner()->confirmationMode()); // applied when the sheet closes
        topRoute()->close();
        QTRY_COMPARE(closes, 1);
        QTRY_VERIFY(v->runner()->confirmationMode());
    }

    void guestSwitchWritesNothing()
    {
        m_service.onJson("GET", "/api/mobile/v2/start/101", run(20));
        ExamView *v = openLoaded("/start/101");
        bool closed = false;
        QObject::connect(v->settingsButton()->openModal(), &OverlayRoute::closed, [&] { closed = true; });
        settle();
        topRoute()->findChild<ExamSettingsSheet *>()->switchFor("enableAutoNext")->toggle();
        // For a guest the toggle itself closes the sheet; the test does not call close().
        QTRY_VERIFY(closed);
        // contains() is used because reading the key could not tell a switch that was never stored
        // from one whose stored value happens to look empty.
        QVERIFY(!KeyValueStore::get("default").contains("enableAutoNext"));
        // Between the closing sheet and the opening dialog there may be no route at all, so each
        // poll tests the pointer before it searches.
        QTRY_VERIFY(topRoute() && topRoute()->findChild<AlertTitle *>());
        QCOMPARE(topRoute()->findChild<AlertTitle *>()->title(), QStringLiteral("Вход в систему"));
    }

    void runWithoutTimeNeverTimesOut()
    {
        m_service.onJson("GET", "/api/mobile/v2/start/101", run(20, "theme", std::nullopt));
        ExamView *v = openLoaded("/start/101");
        QVERIFY(!v->timer());
        QCOMPARE(v->titleText(), QStringLiteral("00:00:00"));
        // A run without a time also has 0 seconds left from its first moment. Three hours on, that
        // 0 must not have been taken for time that ran out.
        TimerSource::advance(3 * 3600 * 1000);
        QVERIFY(!v->runner()->timeOver());
        QVERIFY(!v->runner()->isDone());
        QCOMPARE(v->titleText(), QStringLiteral("00:00:00"));
    }

    void countDownStopsOnceDoneAndFinishesAfterItsTime()
    {
        int finishes = 0;
        QStringList changes;
        bool done = false;
        // The 1 is in minutes, so this timer has 60 seconds. It reports the time gone through the
        // last callback, while text() gives the time left.
        ExamTimer timer(Icons::rounded(61398), 1, [&] { return done; }, [&] { ++finishes; },
                        [&](const QString &t) { changes << t; });
        TimerSource::advance(1000);
        QCOMPARE(changes.last(), QStringLiteral("00:00:01"));
        TimerSource::advance(59 * 1000);
        QCOMPARE(changes.last(), QStringLiteral("00:01:00"));
        QCOMPARE(timer.text(), QStringLiteral("00:00:00"));
        // At 60 seconds the text has reached zero but the finish is still to come. It is called on
        // the next tick, at second 61, and that tick reports no change, which leaves 60 changes in
        // the list.
        QCOMPARE(finishes, 0);
        TimerSource::advance(1000);
        QCOMPARE(finishes, 1);
        QCOMPARE(changes.size(), 60);
        // Further ticks after the finish must not call it again, or a run would be ended more than
        // once.
        TimerSource::advance(5000);
        QCOMPARE(finishes, 1);

        // This timer shares the counters with the first, which has finished and adds nothing more,
        // so the numbers below would change only through this one.
        ExamTimer stopped(Icons::rounded(61398), 1, [&] { return done; }, [&] { ++finishes; }, [&](const QString &t) { changes << t; });
        done = true;
        // 120 seconds are twice this timer's time. As the run is done before the first tick, the
        // timer stops with neither a change nor a finish.
        TimerSource::advance(120 * 1000);
        QVERIFY(!stopped.isCounting());
        QCOMPARE(changes.size(), 60);
        QCOMPARE(finishes, 1);
    }
};

VELORA_TEST_MAIN(TestExamView)
#include "tst_exam_view.moc"
