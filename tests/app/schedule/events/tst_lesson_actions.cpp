// The lesson's actions and sign-ups where they stand: in the calendar's view dialog and on the
// lesson page, with what each of them leads to.
#include "support/test_main.h"

#include "../calendar/event/event_fixture.h"
#include "src/schedule/calendar/event/buttons/event_archive_switch.h"
#include "src/schedule/calendar/event/buttons/event_cancel_button.h"
#include "src/schedule/calendar/event/buttons/event_is_countable_switch.h"
#include "src/schedule/calendar/event/components/event_signup_approve_dialog.h"
#include "src/schedule/calendar/event/components/event_signup_cancel_all_dialog.h"
#include "src/schedule/calendar/event/components/event_signups_block.h"
#include "src/schedule/calendar/event/components/event_signups_block_title.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_view.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/timer_source.h"

#include <QComboBox>
#include <QSignalSpy>

namespace {
// Requests for sign-ups, cancelling, counting and archiving append to this path, so the 42 here
// must match the id given to lesson() in the tests.
const QString kLesson = QStringLiteral("/api/mobile/v2/schedule/42");
const QJsonObject kLearner = person(102, QStringLiteral("Анна Соколова"));

// The student's id is derived from the sign-up's: 901 gives student 1 and 902 gives student 2, so
// the two kinds of id cannot be mistaken for each other.
QJsonObject signup(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"student", person(id - 900, name)}, {"created_at", "2024-03-04 10:00:00"}};
}
} // namespace

// Drives the lesson's buttons and switches against a fake service and checks three things: what
// was sent, what the user is told, and which screen or reload follows. Dialog tests start from the
// calendar through openViewDialog(), page tests from the lesson's own address through openPage().
class LessonActionsTest : public EventFixture
{
    Q_OBJECT

    // Opens the calendar on 5 March with `lessonJson` and taps it: the view dialog.
    OverlayRoute *openViewDialog(const QJsonObject &lessonJson)
    {
        // The month has to be served before the calendar opens and asks for it.
        serveMonth({lessonJson});
        CalendarIndexView *view = openCalendar();
        auto *line = qobject_cast<CalendarTimeline *>(view->dayView());
        // Only one lesson is served, so box 0 of the first column is the one to tap.
        CalendarDriverColumn *own = line->columns().first();
        own->tapAt(own->boxRect(0).center());
        settle();
        return top();
    }
    // The handler reads m_current at each request and not once at setup. A POST handler that
    // changes it therefore decides what the next reload of the page shows.
    ScheduleEventView *openPage(const QJsonObject &lessonJson)
    {
        m_current = lessonJson;
        m_service.on("GET", kLesson, [this](const FakeRequest &) {
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"event", m_current}});
        });
        return openLessonPage(42);
    }
    // The lesson as the fake server holds it. openPage() replaces it, so nothing carries over
    // between page tests.
    QJsonObject m_current;

private slots:
    void initTestCase()
    {
        useMoscow();
        TimerSource::useManual();
    }
    // Level 1 is the default viewer; a test that needs another one signs in again before it opens
    // anything.
    void init()
    {
        resetEach();
        signIn(1);
    }
    // The window goes first, then the wait lets the service's clients finish before the next test
    // starts.
    void cleanup()
    {
        m_app.reset();
        FakeService::waitForClientsToSettle();
    }

    void aDecisionInTheViewDialogLandsOnTheLessonPage_data()
    {
        QTest::addColumn<bool>("acceptOne");
        QTest::addColumn<QString>("notice");
        QTest::newRow("accepting one") << true << "Заявка принята!";
        QTest::newRow("rejecting all") << false << "Все заявки отклонены!";
    }
    void aDecisionInTheViewDialogLandsOnTheLessonPage()
    {
        QFETCH(bool, acceptOne);
        QFETCH(QString, notice);
        // Answers for both decisions are prepared in either row; the acceptOne column picks which
        // of them is used.
        m_service.onJson("GET", kLesson + "/signups",
                         QJsonObject{{"signups", QJsonArray{signup(901, "Соколова Анна"), signup(902, "Морозов Павел")}}});
        m_service.onJson("POST", kLesson + "/signups/902", QJsonObject{{"status", "success"}});
        m_service.onJson("POST", kLesson + "/signups/cancel_all", QJsonObject{{"status", "success"}});
        m_service.onJson("GET", kLesson, QJsonObject{{"event", lesson(42, "2024-03-05 12:00")}});
        // A QPointer, because the decision closes this dialog and it may be deleted while the test
        // still looks at it.
        QPointer<OverlayRoute> dialog = openViewDialog(lesson(42, "2024-03-05 12:00", 60, {{"signups_count", 2}}));
        QVERIFY(dialog && dialog->objectName() == QStringLiteral("eventShowDialog"));
        auto *title = dialog->findChild<EventSignupsBlockTitle *>();
        // The title is right before the list has loaded: its 2 comes from signups_count in the
        // calendar's lesson, while the rows have to be waited for.
        QCOMPARE(title->text(), QStringLiteral("2 заявки от учеников"));
        auto *block = dialog->findChild<EventSignupsBlock *>();
        QTRY_COMPARE(block->rows().size(), 2);
        // Taken before the decision, so that the last check can show that the calendar asked for
        // no further month.
        const int months = int(monthRequests().size());
        if (acceptOne) {
            // Row 1 is the second sign-up served, 902, the only one with a prepared answer for
            // accepting.
            block->rows().at(1)->tap();
            top()->findChild<EventSignupApproveDialog *>()->button()->press();
        } else {
            title->openCancelAll();
            // top() is now the confirmation over the view dialog, not the view dialog itself.
            top()->findChild<EventSignupCancelAllDialog *>()->button()->press();
        }
        QTRY_COMPARE(snackText(), notice);
        // Either state will do: already deleted, which makes the pointer null, or still closing.
        QVERIFY(!dialog || dialog->isClosing());
        QVERIFY(!top());
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/schedule/calendar/42"));
        // Gives a stray month request the time to go out before the requests are counted.
        settle();
        QCOMPARE(monthRequests().size(), months); // the calendar's own callback stays out of it
    }

    void aCancelInTheViewDialogClosesItBeforeTheCalendarReloads()
    {
        m_service.onJson("POST", kLesson + "/cancel", QJsonObject{{"status", "success"}});
        QPointer<OverlayRoute> dialog = openViewDialog(lesson(42, "2024-03-05 12:00", 60, {{"student", kLearner}}));
        auto *button = dialog->findChild<EventCancelButton *>();
        QVERIFY(button);
        button->button()->press();
        // QComboBox emits activated only for a user's choice, not when the index is set in code,
        // so the test emits it itself. Index 4 is the reason that appears in the request below.
        emit button->reasonList()->activated(4);
        const int months = int(monthRequests().size());
        button->confirmButton()->press();
        QTRY_COMPARE(snackText(), QStringLiteral("Занятие отменено!"));
        // Checked without waiting: by the time the notice shows, the dialog must already be gone.
        QVERIFY(!top());
        // value(0) gives an empty request if none was sent, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(m_service.requestsTo(kLesson + "/cancel").value(0).jsonObject(),
                 (QJsonObject{{"is_canceled", true}, {"cancel_reason", "Инструктор болен"}}));
        // Exactly one more month request is expected. In contrast to a decision on sign-ups, a
        // cancel keeps the user on the calendar, which has to reload.
        QTRY_COMPARE(monthRequests().size(), months + 1);
    }

    void thePageOffersTheViewersAction_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("viewer");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("body");
        // Viewer 102 is the lesson's own student. An empty body in this column means that the
        // request must carry no body at all.
        QTest::newRow("learner, own future lesson") << 0 << qint64(102) << "2024-03-06 10:00" << "eventCancelByStudentButton"
                                                    << "Отменить занятие" << QByteArray();
        // Viewer 103 is not the student. The lesson began at 09:00 on the day of the test, so
        // marking the learner as absent is offered.
        QTest::newRow("staff, started today") << 1 << qint64(103) << "2024-03-05 09:00" << "eventStudentNotComeButton"
                                              << "Ученик не пришел" << QByteArray(R"({"is_student_not_come":true})");
    }
    void thePageOffersTheViewersAction()
    {
        QFETCH(int, level);
        QFETCH(qint64, viewer);
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QByteArray, body);
        signIn(level, viewer, "Зритель");
        m_service.on("POST", kLesson + "/cancel", [this](const FakeRequest &) {
            // The change is kept in m_current, so the reload returns a lesson that no longer
            // offers the button. This serves both rows, whichever body was sent.
            m_current.insert("is_student_not_come", true);
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        ScheduleEventView *page = openPage(lesson(42, start, 60, {{"student", kLearner}}));
        QVERIFY(page);
        auto *action = page->findChild<PrimaryButton *>(button);
        QVERIFY(action);
        QCOMPARE(action->options().title, title);
        action->press();
        top()->findChild<PrimaryButton *>("confirmCancel")->press();
        QTRY_COMPARE(snackText(), QStringLiteral("Занятие отменено"));
        const FakeRequest sent = m_service.requestsTo(kLesson + "/cancel").value(0);
        if (body.isEmpty())
            QVERIFY(sent.body.isEmpty());
        else
            QCOMPARE(sent.jsonObject(), QJsonDocument::fromJson(body).object());
        // One request came from opening the page, the second from the reload after the cancel.
        QTRY_COMPARE(m_service.requestsTo(kLesson).size(), 2); // reloaded
        QTRY_VERIFY(!page->findChild<PrimaryButton *>(button)); // no longer open
    }

    void switchesSettleALateCancelOnThePage()
    {
        // The sent value is stored and returned, so the answer and the later reload agree. The 150
        // ms delay leaves room to look at the switch before the answer.
        m_service.on("POST", kLesson + "/count", [this](const FakeRequest &r) {
            m_current.insert("is_countable", r.jsonObject().value("is_countable"));
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"event", m_current}}).delayed(150);
        });
        m_service.on("POST", kLesson + "/archive", [this](const FakeRequest &r) {
            m_current.insert("is_archived", r.jsonObject().value("is_archived"));
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"event", m_current}});
        });
        ScheduleEventView *page = openPage(lesson(42, "2024-03-04 10:00", 60,
                                                  {{"student", kLearner}, {"is_canceled", true}, {"is_late_canceled", true},
                                                   {"is_countable", true}, {"cancel_reason", "Отмена учеником"}}));
        QVERIFY(page);
        auto *countable = page->findChild<EventIsCountableSwitch *>();
        QVERIFY(countable && page->findChild<EventArchiveSwitch *>());
        // A canceled lesson shows the two switches in place of the action row.
        QVERIFY(!page->findChild<QWidget *>("eventActionRow"));
        QVERIFY(!page->findChild<QWidget *>("eventNotCounted"));
        countable->control()->toggle();
        // Toggling only asks for confirmation: the value stays true here, and also after the
        // confirm press until the answer arrives.
        QVERIFY(countable->control()->value());
        // Set up before the press, so that the fetch it counts is the reload caused by this
        // change.
        QSignalSpy reloaded(page, &ScheduleEventView::fetched);
        countable->confirmButton()->press();
        QVERIFY(countable->control()->value()); // until the answer
        QTRY_COMPARE(snackText(), QStringLiteral("Занятие обновлено"));
        // Looked up again, because the answer may have replaced the switch and left the old
        // pointer dangling.
        countable = page->findChild<EventIsCountableSwitch *>();
        QCOMPARE(countable->valueText(), QStringLiteral("Занятие не засчитано"));
        QVERIFY(!countable->control()->value());
        QTRY_VERIFY(page->findChild<QWidget *>("eventNotCounted"));
        QTRY_COMPARE(m_service.requestsTo(kLesson).size(), 2);
        // The reload rebuilds the switches: the next one is pressed on the rebuilt page.
        QTRY_COMPARE(reloaded.count(), 1);
        settle();

        // Found only after the reload has settled; a switch taken earlier could be deleted between
        // the toggle and the confirm press.
        auto *archive = page->findChild<EventArchiveSwitch *>();
        archive->control()->toggle();
        archive->confirmButton()->press();
        QTRY_COMPARE(m_service.requestsTo(kLesson + "/archive").size(), 1);
        QCOMPARE(m_service.requestsTo(kLesson + "/archive").first().jsonObject(), (QJsonObject{{"is_archived", true}}));
        // The lookup is part of the waiting check, so each try finds the switch that is on the
        // page at that moment.
        QTRY_COMPARE(page->findChild<EventArchiveSwitch *>()->valueText(), QStringLiteral("Занятие скрыто"));
    }

    // A reload that lands while a switch's change is out rebuilds the switches; the change's
    // answer still tells the user and reloads the lesson.
    void aSwitchChangeOutlivesAReloadOfThePage()
    {
        // Holds the answer, not the change: the handler has already updated m_current when the
        // request arrives. The manual reload below therefore brings the new value while the page
        // still waits for its reply.
        FakeGate gate;
        m_service.on("POST", kLesson + "/count", [this, &gate](const FakeRequest &r) {
            m_current.insert("is_countable", r.jsonObject().value("is_countable"));
            return FakeResponse::json(QJsonObject{{"status", "success"}, {"event", m_current}}).heldBy(&gate);
        });
        ScheduleEventView *page = openPage(lesson(42, "2024-03-04 10:00", 60,
                                                  {{"student", kLearner}, {"is_canceled", true}, {"is_late_canceled", true},
                                                   {"is_countable", true}, {"cancel_reason", "Отмена учеником"}}));
        QVERIFY(page);
        QPointer<EventIsCountableSwitch> sent = page->findChild<EventIsCountableSwitch *>();
        QVERIFY(sent);
        sent->control()->toggle();
        // Kept on its own, as the confirm button must outlive the switch that opened it and go
        // only when its dialog closes.
        QPointer<PrimaryButton> confirm = sent->confirmButton();
        confirm->press();
        // The refresh may start only once the change has reached the service, otherwise the two
        // requests could arrive in the other order.
        QTRY_COMPARE(m_service.requestsTo(kLesson + "/count").size(), 1);

        QSignalSpy reloaded(page, &ScheduleEventView::fetched);
        page->findChild<RefreshController *>()->requestRefresh();
        QTRY_COMPARE(reloaded.count(), 1);
        settle();
        // The null pointer proves that the reload deleted the switch that sent the change.
        QTRY_VERIFY(!sent); // rebuilt while the change is out
        // Opening the page and the manual refresh make two; the held change has not caused a
        // reload yet.
        QCOMPARE(m_service.requestsTo(kLesson).size(), 2);

        // From here on the answer has no switch to return to, yet the notice, the closing of the
        // dialog and a third load must all follow.
        gate.open();
        QTRY_COMPARE(snackText(), QStringLiteral("Занятие обновлено"));
        QTRY_VERIFY(!confirm); // the dialog closed
        QTRY_COMPARE(m_service.requestsTo(kLesson).size(), 3);
        QTRY_COMPARE(page->findChild<EventIsCountableSwitch *>()->valueText(), QStringLiteral("Занятие не засчитано"));
    }
};

VELORA_TEST_MAIN(LessonActionsTest)
#include "tst_lesson_actions.moc"
