// Scoring a lesson: choosing stars, the review, sending, refusals, and the page after it.
#include "support/app_window.h"
#include "support/test_main.h"

#include "../calendar/event/event_fixture.h"
#include "src/schedule/calendar/parts/driving_history_button.h"
#include "src/schedule/events/event_scoring_view.h"
#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/shared/app_text_input_control.h"
#include "src/shared/error_container.h"
#include "src/shared/icons.h"
#include "src/shared/primary_button.h"
#include "src/shared/tap_area.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QLineEdit>

// Covers the scoring sheet in two settings. The tests up to the last one put it on the bare host
// widget from init() and drive the view directly; the last one opens the real lesson page in the
// app window, so that the button, the sheet, the history badge and the reload are checked
// together.
class EventScoringTest : public EventFixture
{
    Q_OBJECT

    const QString kScorePath = QStringLiteral("/api/mobile/v2/schedule/5001/score");
    // Both paths carry the id 5001 that openSheet() gives to the view. They have to change
    // together, or the prepared answers would not match the requests.
    const QString kLessonPath = QStringLiteral("/api/mobile/v2/schedule/5001");
    const QJsonObject kLearner{{"id", 102}, {"name", "Анна Соколова"}, {"image", ""}};

    // Counts filled star icons anywhere below root, so it gives the shown score: 3 filled icons
    // for a score of 3.
    int filled(const QWidget *root) { return int(root->findChildren<IconView *>("starFilled").size()); }
    // Shows a new sheet over the host and returns the view found in the top route. A second call
    // stacks another sheet on the first, and the returned view is then the newer one.
    EventScoringView *openSheet(std::function<void()> onScored = {})
    {
        BottomSheetOptions options;
        options.useRootNavigator = true;
        showAppBottomSheet(m_host, new EventScoringView(5001, std::move(onScored)), options);
        settle();
        return Overlay::of(m_host)->topRoute()->findChild<EventScoringView *>();
    }
    // Stars are numbered from 1, as in scoreStar1. The lookup is not checked, so i has to name a
    // star that the sheet has.
    void tapStar(EventScoringView *view, int i) { view->findChild<TapArea *>(QStringLiteral("scoreStar%1").arg(i))->tap(); }

private slots:
    void initTestCase() { useMoscow(); TimerSource::useManual(); }
    // The reset comes first, because signing in afterwards would otherwise be undone. The viewer
    // has id 102, the same as kLearner, so the lesson on the page is the viewer's own.
    void init()
    {
        resetEach();
        signIn(0, 102, "Анна Соколова");
        openHost(false);
    }
    void cleanup()
    {
        closeHost();
        m_app.reset();
    }

    void starsCanBeChosenAndChangedButNotCleared()
    {
        EventScoringView *view = openSheet();
        QVERIFY(!view->sendButton()->isUsable());
        QCOMPARE(filled(view), 0);
        // A tap sets the score to that star's number and fills all stars up to it, so going from 3
        // to 1 empties two of them again.
        tapStar(view, 3);
        QCOMPARE(view->score(), 3);
        QCOMPARE(filled(view), 3);
        QVERIFY(view->sendButton()->isUsable());
        tapStar(view, 1);
        QCOMPARE(filled(view), 1);
        // Zero is refused and the earlier choice of 1 stays: once given, a score can be changed
        // but not withdrawn.
        view->setScore(0);
        QCOMPARE(view->score(), 1);
        // Nothing goes out without a star.
        EventScoringView *fresh = openSheet();
        // Calling submit() directly goes around the disabled button, so this checks the view's own
        // guard against a missing score.
        fresh->submit();
        settle();
        QVERIFY(m_service.requestsTo(kScorePath).isEmpty());
    }

    void theReviewTakesAtMostAHundredCharacters()
    {
        EventScoringView *view = openSheet();
        QLineEdit *field = view->notesField()->field();
        QCOMPARE(field->placeholderText(), QString("Напр.: на площадке, Иванов"));
        QCOMPARE(view->notesField()->height(), 70);
        // One key more than the limit is typed; the controller, from which the text is read, has
        // to stop at 100.
        QTest::keyClicks(field, QString(101, QLatin1Char('a')));
        QCOMPARE(view->notesController()->text().size(), 100);
    }

    // The rows cover error statuses, unreadable answers, a dropped connection, and accepted
    // answers whose status is not "success". The server's "error" text is shown where there is
    // one; the other rows fall back to the same general text.
    void refusalsShowTheirTextAboveTheButtonAndKeepTheChoice_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("error");
        QTest::newRow("error status with a text") << FakeResponse::error(422, "Занятие уже оценено") << "Занятие уже оценено";
        QTest::newRow("error status, no text") << FakeResponse::json(QJsonObject{{"status", "error"}}, 500) << "Неизвестная ошибка";
        QTest::newRow("error page") << FakeResponse::html(502) << "Неизвестная ошибка";
        QTest::newRow("not JSON") << FakeResponse::bytes("oops", "text/plain") << "Неизвестная ошибка";
        QTest::newRow("accepted answer saying no")
            << FakeResponse::json(QJsonObject{{"status", "error"}, {"error", "Оценка уже есть"}}) << "Оценка уже есть";
        QTest::newRow("accepted answer saying no, no text") << FakeResponse::json(QJsonObject{{"status", "fail"}})
                                                            << "Неизвестная ошибка";
        QTest::newRow("no connection") << FakeResponse::drop() << "Неизвестная ошибка";
    }
    void refusalsShowTheirTextAboveTheButtonAndKeepTheChoice()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, error);
        m_service.onResponse("POST", kScorePath, response);
        int scored = 0;
        EventScoringView *view = openSheet([&] { ++scored; });
        tapStar(view, 2);
        view->notesField()->field()->setText("Опоздал");
        view->submit();
        // The answer cannot arrive before the event loop runs, so loading has to be on right after
        // submit(). Waiting for it to go off again then marks the end of the request.
        QVERIFY(view->isLoading());
        QTRY_VERIFY(!view->isLoading());
        QCOMPARE(view->error().value_or(QString()), error);
        auto *box = view->findChild<ErrorContainer *>("scoreError");
        QVERIFY(box->isVisible());
        QCOMPARE(box->message(), error);
        QCOMPARE(view->score(), 2);
        QCOMPARE(view->notesController()->text(), QString("Опоздал"));
        QCOMPARE(scored, 0);
        QVERIFY(Overlay::of(m_host)->topRoute());
        // The next press clears the old failure while it runs.
        view->submit();
        // Checked before any events are handled, while the second request is still out.
        // isVisibleTo(view) asks only about hiding within the view, whatever the state of its
        // parents.
        QVERIFY(!view->findChild<ErrorContainer *>("scoreError")->isVisibleTo(view));
        // Lets the second request finish, so that none is still running when cleanup() closes the
        // host.
        QTRY_VERIFY(!view->isLoading());
    }

    void aSecondPressWhileSendingSendsNothing()
    {
        // The 200 ms delay keeps the first request out while the button and submit() are both
        // tried again.
        m_service.onResponse("POST", kScorePath, FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(200));
        EventScoringView *view = openSheet();
        tapStar(view, 5);
        view->submit();
        view->sendButton()->press();
        view->submit();
        QTRY_VERIFY(!Overlay::of(m_host)->topRoute());
        // Counted only after the sheet has closed, so a second request sent in the meantime would
        // be seen.
        QCOMPARE(m_service.requestsTo(kScorePath).size(), 1);
    }

    void anAnswerWithoutNotifyStillCounts()
    {
        // The answer below carries no "notify" part, so the stored 3 must be left alone while the
        // score still counts as accepted.
        KeyValueStore::get("default").write("notify_schedule_student_to_score_count", 3);
        m_service.onJson("POST", kScorePath, QJsonObject{{"status", "success"}});
        int scored = 0;
        EventScoringView *view = openSheet([&] { ++scored; });
        tapStar(view, 4);
        view->submit();
        QTRY_COMPARE(scored, 1);
        QTRY_VERIFY(!Overlay::of(m_host)->topRoute());
        QCOMPARE(KeyValueStore::get("default").read("notify_schedule_student_to_score_count").toInt(), 3);
    }

    void aSheetClosedWhileSendingStillReportsTheScore()
    {
        m_service.onResponse("POST", kScorePath, FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(100));
        int scored = 0;
        EventScoringView *view = openSheet([&] { ++scored; });
        tapStar(view, 4);
        view->submit();
        // The sheet is popped before the delayed answer arrives. The callback and the notice must
        // come anyway, so neither may depend on the sheet still being open.
        Overlay::of(m_host)->popTopRoute();
        QTRY_COMPARE(scored, 1);
        QTRY_COMPARE(snackText(m_host), QString("Оценка принята"));
    }

    void scoringOnThePageSendsTheChoiceAndReloadsWithTheStars()
    {
        serveMonth({});
        // Written before the app opens, as the badge takes its first count of 1 from here.
        KeyValueStore::get("default").write("notify_schedule_student_to_score_count", 1);
        int loads = 0;
        m_service.on("GET", kLessonPath, [&](const FakeRequest &) {
            ++loads;
            // The counter is raised before this line, so only the first load offers scoring. Later
            // loads return one point and no offer, as a server would after accepting the score.
            QJsonObject extra{{"student", kLearner}, {"can_be_scored", loads == 1}};
            if (loads > 1)
                extra.insert("student_to_driver_points", 1);
            return FakeResponse::json(QJsonObject{{"event", lesson(5001, "2024-03-04 10:00", 90, extra)}});
        });
        // The "notify" object names a store key and its new value; the 0 must reach both the store
        // and the badge.
        m_service.onJson("POST", kScorePath,
                         QJsonObject{{"status", "success"}, {"notify", QJsonObject{{"notify_schedule_student_to_score_count", 0}}}});
        m_app.open(QStringLiteral("/schedule/calendar/history/5001"), {1000, 800});
        auto *page = qobject_cast<ScheduleEventView *>(router()->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(page->display());
        // The calendar under the page shows the lesson waiting in its history badge.
        const QList<DrivingHistoryButton *> badges = m_app->findChildren<DrivingHistoryButton *>();
        QVERIFY(!badges.isEmpty());
        QCOMPARE(badges.first()->count(), 1);
        auto *button = page->display()->findChild<PrimaryButton *>("scoreLesson");
        QVERIFY(button);
        click(button);
        settle();
        auto *sheet = Overlay::of(m_app.get())->topRoute()->findChild<EventScoringView *>();
        QVERIFY(sheet);
        tapStar(sheet, 3);
        tapStar(sheet, 1);
        click(sheet->sendButton());
        QTRY_VERIFY(!Overlay::of(m_app.get())->topRoute());
        // Star 3 was tapped before star 1, so only the last choice is sent. Untouched notes go out
        // as an empty string and are not left out.
        QCOMPARE(m_service.requestsTo(kScorePath).first().jsonObject(), (QJsonObject{{"score", 1}, {"notes", ""}}));
        QCOMPARE(KeyValueStore::get("default").read("notify_schedule_student_to_score_count").toInt(), 0);
        // The badge found before scoring is read again, so the existing widget itself has to
        // follow the change.
        QCOMPARE(badges.first()->count(), 0);
        QTRY_COMPARE(snackText(), QString("Оценка принята"));
        QTRY_COMPARE(loads, 2);
        // The display is fetched anew on every try and may be null during the reload, hence the
        // check before it is used.
        QTRY_VERIFY(page->display() && page->display()->findChildren<IconView *>("starFilled").size() == 1);
        QVERIFY(!page->display()->findChild<PrimaryButton *>("scoreLesson"));
    }

private:
    // Gives an empty string when there is no bar or label yet, so waiting checks can poll it. This
    // overload hides the inherited one without arguments, which the using declaration below brings
    // back.
    QString snackText(QWidget *host)
    {
        QWidget *bar = Overlay::of(host)->currentSnackBar();
        auto *label = bar ? bar->findChild<QLabel *>(QStringLiteral("snackText")) : nullptr;
        return label ? label->text() : QString();
    }
    using CalendarFixture::snackText;
};

VELORA_TEST_MAIN(EventScoringTest)
#include "tst_event_scoring.moc"
