// The lesson view dialog over the calendar and the home page: opening the page, closing after
// a cancellation or a score.
#include "support/app_window.h"
#include "support/tab_walk.h"
#include "support/test_main.h"

#include "../calendar_fixture.h"
#include "src/schedule/calendar/event/event_dialogs.h"
#include "src/schedule/calendar/event/modals/event_show_modal.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "src/schedule/events/event_scoring_view.h"
#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/shared/alert_title.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "toolkit/timer_source.h"

// Drives the lesson dialog through a real calendar or home page and checks which overlay routes
// survive each action. Most cases go through tapTakenLesson, which serves one month, opens the
// calendar and taps the lesson's box, while the home page cases open the dialog directly with
// their own callbacks. The results are read from the overlay's route list, the router's path and
// the requests recorded by m_service. Answers have to be registered before the action that asks
// for them, and the month's request count has to be taken after the dialog is up, so that one
// reload shows as exactly one more.
class EventShowModalTest : public CalendarFixture
{
    Q_OBJECT

    const QJsonObject kLearner{{"id", 102}, {"name", "Анна Соколова"}, {"image", ""}};

    // The list runs from the bottom of the stack to the top: first() is the route opened earliest
    // and last() the one in front. The tests below depend on this order to tell a dialog from
    // whatever was opened over it.
    QList<OverlayRoute *> routes() { return Overlay::of(m_app.get())->routes(); }
    // A taken lesson at 12:00 tapped on the calendar's time line.
    EventShowModal *tapTakenLesson(QJsonObject extra = {}, bool dialogBelow = false)
    {
        // The learner is what makes the lesson taken. It is inserted after the caller's fields, so
        // a "student" passed in extra would be replaced.
        extra.insert("student", kLearner);
        serveMonth({lesson(5001, "2024-03-05 12:00", 60, extra)});
        CalendarIndexView *view = openCalendar();
        // Opened before the tap, so it lies under the lesson dialog in the stack. The tap is made
        // by calling tapAt on the column, not by a mouse event, so this dialog can't swallow it.
        if (dialogBelow)
            showVeloraDialog(new QLabel("Ниже"), view, "Другое окно");
        auto *line = qobject_cast<CalendarTimeline *>(view->dayView());
        CalendarDriverColumn *own = line->columns().first();
        own->tapAt(own->boxRect(0).center());
        settle();
        OverlayRoute *top = Overlay::of(m_app.get())->topRoute();
        // Null when nothing opened or when the front route holds something else, which is why
        // callers verify the pointer before they use it.
        return top ? top->findChild<EventShowModal *>() : nullptr;
    }

private slots:
    void initTestCase() { useMoscow(); TimerSource::useManual(); }
    void init()
    {
        // The reset comes before the sign-in. A test that needs another user calls signIn again
        // before it opens the app.
        resetEach();
        signIn(1);
    }
    void cleanup() { m_app.reset(); }

    void openInPageLandsOnTheLessonPageOverTheCalendar()
    {
        // The lesson page asks for the lesson by its id, separately from the month's list, so this
        // answer must be in place before the open button is clicked.
        m_service.onJson("GET", "/api/mobile/v2/schedule/5001",
                         QJsonObject{{"event", lesson(5001, "2024-03-05 12:00", 60, {{"student", kLearner}})}});
        EventShowModal *modal = tapTakenLesson();
        QVERIFY(modal);
        QVERIFY(modal->display()->inDialog());
        QCOMPARE(modal->display()->findChild<TextLabel *>("eventStudentName")->fullText(), QString("Анна Соколова"));
        auto *open = routes().last()->findChild<IconButton *>("openLessonPage");
        QVERIFY(open);
        click(open);
        // Three things are awaited in turn: the new path, the end of the dialog, and the page of
        // the right type. Going back with pop then has to reveal the calendar, which shows that
        // the lesson page was put on top of it and did not replace it.
        QTRY_COMPARE(router()->currentPath(), QString("/schedule/calendar/5001"));
        QTRY_VERIFY(routes().isEmpty());
        QVERIFY(qobject_cast<ScheduleEventView *>(router()->currentPage()));
        router()->pop();
        QTRY_VERIFY(qobject_cast<CalendarIndexView *>(router()->currentPage()));
    }

    void aCancellationClosesExactlyTheDialogThenTheCalendarReloads()
    {
        // A dialog opened before it stays: only the top route closes.
        EventShowModal *modal = tapTakenLesson({}, true);
        QVERIFY(modal);
        QCOMPARE(routes().size(), 2);
        OverlayRoute *below = routes().first();
        // Counted once the calendar has loaded and the dialog is open, so the reload caused by the
        // cancellation is the only difference expected.
        const int loads = int(monthRequests().size());
        // Kept in a local std::function because the call closes the dialog that owns the display.
        // The function object must outlive the widget it was taken from.
        const std::function<void()> onCanceled = modal->display()->onCanceled();
        onCanceled();
        QTRY_COMPARE(snackText(), QString("Занятие отменено!"));
        QTRY_COMPARE(int(monthRequests().size()), loads + 1);
        // Compares the route pointers and not just their number: the dialog left standing has to
        // be the very one that was opened first.
        QCOMPARE(routes(), QList<OverlayRoute *>{below});
    }

    void anUpdateIsPassedOnAndTheDialogStays()
    {
        EventShowModal *modal = tapTakenLesson();
        QVERIFY(modal);
        const int loads = int(monthRequests().size());
        // The calendar reloads as it does after a cancellation, but here the route count must
        // still be 1 afterwards.
        modal->display()->onUpdated()();
        QTRY_COMPARE(int(monthRequests().size()), loads + 1);
        QCOMPARE(routes().size(), 1);
    }

    void scoringFromTheDialogLeavesNeitherTheSheetNorTheDialog()
    {
        // Replaces the user signed in by init with the learner of the lesson: the id 102 is the
        // one in kLearner.
        signIn(0, 102, "Анна Соколова");
        // Besides the status, the answer carries a notify object with a count of 0. The same key
        // is read from the key-value store at the end of the test.
        m_service.onJson("POST", "/api/mobile/v2/schedule/5001/score",
                         QJsonObject{{"status", "success"}, {"notify", QJsonObject{{"notify_schedule_student_to_score_count", 0}}}});
        m_app.open(QStringLiteral("/"), {1000, 800});
        settle();
        // Both callbacks are counted, so the test can tell that a score is reported as an update
        // and not as a cancellation as well.
        int updates = 0, cancels = 0;
        const ScheduleItem past =
            ScheduleItem::fromJson(lesson(5001, "2024-03-04 10:00", 60, {{"student", kLearner}, {"can_be_scored", true}}));
        OverlayRoute *dialog = EventShowModal::open(m_app.get(), [&] { ++updates; }, [&] { ++cancels; }, [] {}, past, false, true);
        settle();
        auto *modal = dialog->findChild<EventShowModal *>();
        click(modal->findChild<PrimaryButton *>("scoreLesson"));
        settle();
        // The scoring sheet opens over the lesson dialog instead of replacing it, so two routes
        // are up and last() is the sheet.
        QCOMPARE(routes().size(), 2);
        auto *sheet = routes().last()->findChild<EventScoringView *>();
        QVERIFY(sheet);
        sheet->setScore(4);
        sheet->submit();
        // One submit has to take down both routes, the sheet and the dialog below it.
        QTRY_VERIFY(routes().isEmpty());
        QCOMPARE(updates, 1);
        QCOMPARE(cancels, 0);
        QCOMPARE(KeyValueStore::get("default").read("notify_schedule_student_to_score_count").toInt(), 0);
        // The notes were never set, yet the field is sent as an empty string next to the score.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/schedule/5001/score").first().jsonObject(),
                 (QJsonObject{{"score", 4}, {"notes", ""}}));
    }

    void fromTheHomePageThereIsNoOpenButtonAndATapBesideCloses()
    {
        m_app.open(QStringLiteral("/"), {1000, 800});
        settle();
        const ScheduleItem next = ScheduleItem::fromJson(lesson(5001, "2024-03-07 10:00", 60));
        // All three callbacks are empty here, so opening and dismissing the dialog must work
        // without them.
        OverlayRoute *dialog = EventShowModal::open(m_app.get(), {}, {}, {}, next, false, true);
        settle();
        QVERIFY(!dialog->findChild<IconButton *>("openLessonPage"));
        QCOMPARE(dialog->findChild<AlertTitle *>()->title(), QString("Просмотр занятия"));
        // The point is 5 pixels from the left and bottom edges of the route, which fills more than
        // the dialog's panel, so the click lands beside the panel.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, dialog->height() - 5));
        QTRY_VERIFY(routes().isEmpty());
    }

    void messagingFromAUserCardAlsoClosesTheDialog()
    {
        EventShowModal *modal = tapTakenLesson();
        QVERIFY(modal);
        modal->display()->findChild<TapArea *>("eventStudent")->tap();
        settle();
        QCOMPARE(routes().size(), 2);
        QWidget *message = nullptr;
        // The rows of the user card share one object name, so the right one is found by its
        // accessible name.
        for (QWidget *row : routes().last()->findChildren<QWidget *>("userCardRow"))
            if (row->accessibleName() == QStringLiteral("Отправить сообщение"))
                message = row;
        QVERIFY(message);
        click(message);
        // The card and the lesson dialog under it both have to go before the chat is shown. The
        // path ends in 102, the learner's id.
        QTRY_VERIFY(routes().isEmpty());
        QTRY_COMPARE(router()->currentPath(), QString("/messages/102"));
    }

    // Tab goes through the dialog as it reads: the title row's open and close buttons first,
    // then the lesson's buttons, and round to the title again.
    void tabFollowsTheDialogsReadingOrder()
    {
        EventShowModal *modal = tapTakenLesson({{"status", 1}});
        QVERIFY(modal);
        // Keyboard focus moves only in an active window, so the walk can't start until the window
        // is active.
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        OverlayRoute *dialog = routes().last();
        auto *open = dialog->findChild<IconButton *>("openLessonPage");
        QVERIFY(open);
        open->setFocus(Qt::TabFocusReason);
        const QList<QWidget *> order = tab_walk::round(m_app.get());
        // Guards the at(1) below and also proves that the walk got past the two title buttons to
        // the lesson's own. The walk starts at the focused open button, so the close button is
        // expected at index 1.
        QVERIFY2(order.size() >= 4, qPrintable(QString::number(order.size())));
        QCOMPARE(order.at(1), dialog->findChild<AlertTitle *>()->closeButton());
        // No stop may lie outside the dialog, or Tab would reach the calendar behind it.
        for (QWidget *w : std::as_const(order))
            QVERIFY(dialog->isAncestorOf(w));
        const QString against = tab_walk::againstReadingOrder(order);
        QVERIFY2(against.isEmpty(), qPrintable(against));
    }

    void fromTheCalendarATapBesideKeepsTheDialog()
    {
        EventShowModal *modal = tapTakenLesson();
        QVERIFY(modal);
        OverlayRoute *dialog = routes().last();
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, dialog->height() - 5));
        // Nothing is expected to change, so there is no condition to wait for. The pending events
        // are run first, and only then is the route counted; a retrying check would pass at once,
        // before a late close.
        settle();
        QCOMPARE(routes().size(), 1);
    }
};

VELORA_TEST_MAIN(EventShowModalTest)
#include "tst_event_show_modal.moc"
