// Creating, changing and deleting a lesson through its dialogs.
#include "support/test_main.h"

#include "event_fixture.h"
#include "src/schedule/calendar/event/event_dialogs.h"
#include "src/schedule/calendar/event/fields/event_car_selector.h"
#include "src/schedule/calendar/event/fields/event_date_time_selector.h"
#include "src/schedule/calendar/event/fields/event_driver_selector.h"
#include "src/schedule/calendar/event/fields/event_save_button.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "src/schedule/calendar/event/modals/event_create_modal.h"
#include "src/schedule/calendar/event/modals/event_edit_modal.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "src/shared/primary_button.h"
#include "toolkit/timer_source.h"

#include <QLineEdit>

namespace {
// Puts a clock time on the one day these tests share, so lessons, dialog starts and expected
// request bodies can be compared by hour and minute alone.
QDateTime at(int h, int m) { return QDateTime(QDate(2024, 3, 5), QTime(h, m)); }
QJsonObject driverJson(qint64 id, const QString &name, const QJsonArray &cars = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"cars", cars}};
}
ScheduleUser driverUser(qint64 id, const QString &name, const QJsonArray &cars = {})
{
    return ScheduleUser::fromJson(driverJson(id, name, cars));
}
ScheduleItem lessonOf(qint64 id, qint64 driver, const QString &start, int minutes, QJsonObject extra = {})
{
    // The driver goes in after lesson() has merged the extras, and insert() replaces an existing
    // key, so a driver passed through extra would be overwritten by this one.
    QJsonObject o = lesson(id, start, minutes, extra);
    o.insert("driver", driverJson(driver, QStringLiteral("Инструктор %1").arg(driver)));
    return ScheduleItem::fromJson(o);
}
} // namespace

// Drives the real dialogs against the fake service: a test registers replies, opens a dialog on
// the host overlay, acts through fields and buttons, then reads back widget state and recorded
// requests. init() and cleanup() run around every test slot and every data row, so replies and
// routes set up by one case are not relied on by the next.
class EventModalsTest : public EventFixture
{
    Q_OBJECT
    const QString kStore = QStringLiteral("/api/mobile/v2/schedule/store");

    // Opens the dialog the way the calendar does, through event_dialogs, then digs the modal out
    // of the topmost route. settle() has to come before that lookup, and the lookup yields null if
    // the top route holds no EventCreateModal. The pointer belongs to the route's widget tree, so
    // it should not be used once that route is gone.
    EventCreateModal *openCreate(const std::optional<ScheduleUser> &driver, const QList<ScheduleItem> &day = {},
                                 std::function<void()> onCreated = {}, const QDateTime &start = at(9, 0))
    {
        CalendarCallbacks callbacks;
        callbacks.onEventCreated = std::move(onCreated);
        event_dialogs::openCreate(m_host, start, driver, std::nullopt, day, callbacks);
        settle();
        return Overlay::of(m_host)->topRoute()->findChild<EventCreateModal *>();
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
        // A default answer with no instructors. Tests that need some register the same path again,
        // and must do so before opening the dialog that loads the list.
        m_service.onJson("GET", "/api/mobile/v2/school/drivers", QJsonObject{{"drivers", QJsonArray{}}});
        openHost(false);
    }
    void cleanup() { closeHost(); }

    void fromTheEmptyColumnOnlyTimeAndInstructorShow()
    {
        m_service.onJson("POST", kStore, QJsonObject{{"status", "success"}});
        int created = 0;
        EventCreateModal *modal = openCreate(std::nullopt, {}, [&] { ++created; });
        QVERIFY(modal);
        // isHidden() reads the widget's own hide flag, whereas isVisible() also depends on every
        // ancestor being shown. These checks therefore concern the dialog's choice of fields, not
        // whether the host is on screen.
        QVERIFY(!modal->dateTimeField()->isHidden());
        QVERIFY(!modal->driverField()->isHidden());
        QVERIFY(modal->carField()->isHidden());
        QVERIFY(modal->studentField()->isHidden());
        QVERIFY(modal->placeBlock()->isHidden());
        QVERIFY(modal->saveButton()->button()->isUsable());
        modal->saveButton()->press();
        // The callback fires only after the reply has travelled back through the event loop, so
        // the count is polled. Once it reaches 1 the request is certain to be recorded and first()
        // is valid.
        QTRY_COMPARE(created, 1);
        const QJsonObject body = m_service.requestsTo(kStore).first().jsonObject();
        // Unset choices must be sent as explicit nulls. A key left out would read as undefined,
        // which isNull() does not accept, and the key is passed as the message so a failure names
        // it.
        for (const char *key : {"driver_id", "student_id", "car_id", "is_private"})
            QVERIFY2(body.contains(key) && body.value(key).isNull(), key);
        // The hour is sent without a leading zero, so 9:00 rather than 09:00. The end comes from
        // the default length of 60 minutes: 9:00 + 60 = 10:00.
        QCOMPARE(body.value("scheduled_start").toString(), QStringLiteral("2024-03-05 9:00"));
        QCOMPARE(body.value("scheduled_end").toString(), QStringLiteral("2024-03-05 10:00"));
        // After success the route may already have been removed or may still be on its way out;
        // both count as closed.
        QTRY_VERIFY(!top() || top()->isClosing());
    }

    void carsFollowTheInstructor()
    {
        // An instructor without cars leaves the car field hidden and car() empty, yet the learner
        // field appears, since that one depends only on an instructor being chosen.
        EventCreateModal *none = openCreate(driverUser(202, "Дмитрий Кузнецов"));
        QVERIFY(none->carField()->isHidden());
        QVERIFY(!none->studentField()->isHidden());
        QVERIFY(!none->car());
        top()->close();
        const QJsonArray cars{QJsonObject{{"id", 1}, {"title", "Kia"}}, QJsonObject{{"id", 2}, {"title", "Lada"}}};
        EventCreateModal *with = openCreate(driverUser(103, "Игорь Петров", cars));
        QVERIFY(!with->carField()->isHidden());
        // The first car in the instructor's list is preselected, here id 1 of 1 and 2.
        QCOMPARE(with->car()->id, 1);
    }

    // The day holds one lesson of instructor 103 from 10:00 to 11:00, and the new one lasts 60
    // minutes. Touching ends do not count: 11:00-12:00 and 9:00-10:00 are free, while 10:55-11:55
    // shares five minutes. The same 10:55 start is free for instructor 201, because only lessons
    // of the chosen instructor are compared.
    void overlapsOfTheSameInstructor_data()
    {
        QTest::addColumn<int>("driver");
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("overlaps");
        QTest::newRow("right after") << 103 << QTime(11, 0) << 0;
        QTest::newRow("five minutes into it") << 103 << QTime(10, 55) << 1;
        QTest::newRow("another instructor") << 201 << QTime(10, 55) << 0;
        QTest::newRow("ending at its start") << 103 << QTime(9, 0) << 0;
    }
    void overlapsOfTheSameInstructor()
    {
        QFETCH(int, driver);
        QFETCH(QTime, start);
        QFETCH(int, overlaps);
        const QList<ScheduleItem> day{lessonOf(1, 103, "2024-03-05 10:00", 60)};
        EventCreateModal *modal = openCreate(driverUser(driver, "И"), day, {}, QDateTime(QDate(2024, 3, 5), start));
        QCOMPARE(modal->overlapingEvents().size(), overlaps);
        // The save button and the notice both have to follow the overlap list: one overlap blocks
        // saving and shows the notice, none does the reverse.
        QCOMPARE(modal->saveButton()->button()->isUsable(), overlaps == 0);
        QCOMPARE(!modal->overlapNotice()->isHidden(), overlaps > 0);
    }

    void movingTheStartClearsTheOverlap()
    {
        const QList<ScheduleItem> day{lessonOf(1, 103, "2024-03-05 10:00", 60)};
        EventCreateModal *modal = openCreate(driverUser(103, "И"), day, {}, at(10, 55));
        QVERIFY(!modal->saveButton()->button()->isUsable());
        // dateChange() takes an offset in minutes, not a new time. 10:55 + 5 gives 11:00, exactly
        // the end of the existing lesson, so the overlap list must be recomputed and come out
        // empty.
        modal->dateTimeField()->dateChange(5);
        QVERIFY(modal->overlapingEvents().isEmpty());
        QVERIFY(modal->saveButton()->button()->isUsable());
    }

    // One dialog is used for two saves: the first is refused, so it stays open and the choice can
    // be changed. This covers both values of the private flag and both ways of saving, with and
    // without a confirmation.
    void closingSignUpThenChoosingALearner()
    {
        m_service.onJson("POST", kStore, QJsonObject{{"status", "error", }});
        m_service.onJson("GET", "/api/mobile/v2/school/students",
                         QJsonObject{{"students", QJsonArray{QJsonObject{{"id", 7}, {"name", "Анна Соколова"}}}}});
        EventCreateModal *modal = openCreate(driverUser(103, "И"), {}, {}, at(9, 5));
        PickerCard *learners = modal->studentField()->card();
        learners->tapHeader();
        // Rows are tapped by index, so the list must be open and its loading finished first;
        // otherwise an index could point at a different row or at none.
        QTRY_VERIFY(modal->studentField()->listOpen() && !modal->studentField()->isLoading());
        learners->tapRow(0); // "Закрыть запись на занятие"
        QVERIFY(modal->isPrivate());
        modal->saveButton()->press();
        // This save posts straight from the button, with no confirmation in between. The flag goes
        // out as the number 1, next to a null learner.
        QTRY_COMPARE(m_service.requestsTo(kStore).size(), 1);
        QJsonObject body = m_service.requestsTo(kStore).last().jsonObject();
        QCOMPARE(body.value("is_private").toInt(), 1);
        QVERIFY(body.value("student_id").isNull());
        QCOMPARE(body.value("scheduled_start").toString(), QStringLiteral("2024-03-05 9:05"));
        // The request is counted before its reply is handled, so the error text is read only after
        // loading has ended.
        QTRY_VERIFY(!modal->isLoading());
        QCOMPARE(modal->errorShown(), QStringLiteral("Неизвестная ошибка")); // a refusal without text

        learners->tapHeader();
        QTRY_VERIFY(modal->studentField()->listOpen() && !modal->studentField()->isLoading());
        learners->tapRow(2); // the learner
        // A learner and a closed sign-up exclude each other: picking the learner drops the flag,
        // which is then sent as null rather than 0.
        QVERIFY(!modal->isPrivate());
        modal->saveButton()->press(); // asks first
        // With a learner chosen, the press opens a confirmation as a new top route, and the second
        // request is sent only from its approve button.
        QVERIFY(top()->findChild<PrimaryButton *>("approveButton"));
        top()->findChild<PrimaryButton *>("approveButton")->press();
        QTRY_COMPARE(m_service.requestsTo(kStore).size(), 2);
        body = m_service.requestsTo(kStore).last().jsonObject();
        QVERIFY(body.value("is_private").isNull());
        QCOMPARE(body.value("student_id").toInt(), 7);
    }

    void twoQuickPressesPostOnce()
    {
        // The 100 ms delay keeps the first request unanswered while the second call is made, which
        // is the moment the guard against double posting has to hold.
        m_service.onResponse("POST", kStore, FakeResponse::json(QJsonObject{{"status", "success"}}).delayed(100));
        EventCreateModal *modal = openCreate(std::nullopt);
        modal->createEvent();
        modal->createEvent();
        // A fixed wait is needed here. Polling for a count of 1 would pass as soon as the first
        // request arrived and would miss a later duplicate.
        QTest::qWait(250);
        settle();
        QCOMPARE(m_service.requestsTo(kStore).size(), 1);
    }

    // Three kinds of failure: an error status with a readable text, a body that cannot be parsed,
    // which falls back to the general message, and a well-formed JSON reply whose status field
    // says error.
    void failuresShowTheirText_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("double booking") << FakeResponse::error(422, "У инструктора уже есть занятие") << "У инструктора уже есть занятие";
        QTest::newRow("not JSON") << FakeResponse::html(500) << "Неизвестная ошибка";
        QTest::newRow("refused with text") << FakeResponse::json(QJsonObject{{"status", "error"}, {"error", "x"}}) << "x";
    }
    void failuresShowTheirText()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onResponse("POST", kStore, answer);
        EventCreateModal *modal = openCreate(std::nullopt);
        modal->createEvent();
        QTRY_VERIFY(!modal->isLoading());
        QCOMPARE(modal->errorShown(), text);
        // A failed save must leave the dialog open and the button usable, so that the user can try
        // again without entering everything anew.
        QVERIFY(top() && !top()->isClosing());
        QVERIFY(modal->saveButton()->button()->isUsable());
    }

    void editedLessonNeverOverlapsItselfAndMayEndAtAnothersStart()
    {
        const ScheduleItem edited = lessonOf(5, 103, "2024-03-05 12:00", 60);
        // The day list contains the edited lesson itself, as the calendar's would. It has to be
        // skipped by the overlap check, or every edit would start out blocked by its own old time.
        const QList<ScheduleItem> day{edited, lessonOf(6, 103, "2024-03-05 14:00", 60)};
        CalendarCallbacks callbacks;
        OverlayRoute *route = EventEditModal::open(m_host, {}, {}, edited, std::nullopt, day);
        auto *modal = route->findChild<EventEditModal *>();
        QVERIFY(modal->overlapingEvents().isEmpty());
        modal->dateTimeField()->dateChange(60); // 13:00-14:00 ends at the other's start
        QVERIFY(modal->overlapingEvents().isEmpty());
        // Now 13:05-14:05, which runs five minutes into the lesson starting at 14:00, so exactly
        // one overlap is expected.
        modal->dateTimeField()->dateChange(5);
        QCOMPARE(modal->overlapingEvents().size(), 1);
    }

    void updateSendsTheInstructorAndShowsRefusals()
    {
        const QJsonArray cars{QJsonObject{{"id", 3}, {"title", "Lada"}}};
        // Replaces the empty list from init(). Instructor 103 is served without cars although the
        // lesson below carries car 1, which sets up the conflict between the stored lesson and the
        // fresh record.
        m_service.onJson("GET", "/api/mobile/v2/school/drivers",
                         QJsonObject{{"drivers", QJsonArray{driverJson(103, "Инструктор 103"), driverJson(201, "Алексей Смирнов", cars)}}});
        m_service.onResponse("POST", "/api/mobile/v2/schedule/5", FakeResponse::error(422, "Занято"));
        const ScheduleItem edited = ScheduleItem::fromJson(
            [] {
                // A length of 50 differs from the 60 a new lesson gets, so the duration check
                // further down can pass only if the value was taken from the lesson.
                QJsonObject o = lesson(5, "2024-03-05 12:00", 50, {{"title", "Площадка"}, {"car", QJsonObject{{"id", 1}, {"title", "Kia"}}}});
                o.insert("driver", driverJson(103, "Инструктор 103"));
                return o;
            }());
        int updated = 0;
        OverlayRoute *route = EventEditModal::open(m_host, [&] { ++updated; }, {}, edited, std::nullopt, {});
        auto *modal = route->findChild<EventEditModal *>();
        // The checks wait for the fresh instructor list, because its arrival is what could wipe
        // the lesson's car.
        QTRY_VERIFY(!modal->driverField()->isLoading());
        QCOMPARE(modal->placeField()->text(), QStringLiteral("Площадка"));
        QCOMPARE(modal->dateTimeField()->duration(), 50);
        QVERIFY(!modal->carField()->isHidden()); // the lesson's car, though the fresh record has none
        QCOMPARE(modal->car()->id, 1);
        modal->driverField()->card()->tapHeader();
        QTRY_VERIFY(modal->driverField()->listOpen() && !modal->driverField()->isLoading());
        modal->driverField()->card()->tapRow(1); // Алексей С.
        // Changing the instructor drops car 1 and selects the new instructor's first car, id 3;
        // the old car must not be sent along with the new instructor.
        QCOMPARE(modal->car()->id, 3);
        modal->submit();
        QTRY_VERIFY(!modal->isLoading());
        const QJsonObject body = m_service.requestsTo("/api/mobile/v2/schedule/5").last().jsonObject();
        QCOMPARE(body.value("driver_id").toInt(), 201);
        QCOMPARE(body.value("car_id").toInt(), 3);
        // The edit dialog puts a prefix before the server's text, unlike the create dialog, which
        // shows it bare. The update callback must stay silent on a refusal.
        QCOMPARE(modal->errorShown(), QStringLiteral("Ошибка: Занято"));
        QCOMPARE(updated, 0);
    }

    void confirmationsStretchTheirOneButtonAcrossTheDialog()
    {
        const ScheduleItem edited = lessonOf(5, 103, "2024-03-05 12:00", 60);
        OverlayRoute *route = EventEditModal::open(m_host, {}, {}, edited, std::nullopt, {});
        auto *remove = route->findChild<QWidget *>("deleteLesson");
        QVERIFY(remove);
        // A real mouse event at the centre goes through hit testing, which calling the handler
        // directly would bypass. The confirmation then opens as a separate route above the edit
        // dialog.
        QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
        QTRY_VERIFY(top() != route);
        auto *confirm = top()->findChild<PrimaryButton *>("confirmDelete");
        QVERIFY(confirm);
        // Sizes are final only after the layout has run, so measuring waits for settle().
        settle();
        QCOMPARE(confirm->height(), 48);
        // The button fills the dialog apart from 40 pixels in total: a body 400 wide would need a
        // button of 360.
        QCOMPARE(confirm->width(), top()->body()->width() - 40);
        top()->close();

        int saves = 0;
        // The button is tested on its own, outside any lesson dialog. Pressing it opens the
        // confirmation first, and the counter rises only through the approve button. The host is
        // its parent and so deletes it.
        auto *save = new EventSaveButton("Создать", [&] { ++saves; }, true, false, true, m_host);
        save->resize(400, 48);
        save->show();
        save->press();
        auto *assign = top()->findChild<PrimaryButton *>("approveButton");
        QVERIFY(assign);
        settle();
        QCOMPARE(assign->height(), 48);
        QCOMPARE(assign->width(), top()->body()->width() - 40);
        // Its far end takes the press too.
        QTest::mouseClick(assign, Qt::LeftButton, {}, QPoint(assign->width() - 10, 24));
        QTRY_COMPARE(saves, 1);
    }

    void theCreateDialogKeepsItsTopWhileItsFieldsAppear()
    {
        m_service.onJson("GET", "/api/mobile/v2/school/drivers",
                         QJsonObject{{"drivers", QJsonArray{driverJson(201, "Алексей Смирнов", {QJsonObject{{"id", 3}, {"title", "Kia"}}})}}});
        EventCreateModal *modal = openCreate(std::nullopt);
        QTRY_VERIFY(!modal->driverField()->isLoading());
        settle();
        QWidget *body = Overlay::of(m_host)->topRoute()->body();
        // Both values are taken before an instructor is chosen, while the car field is still
        // hidden, so they describe the dialog at its shorter size.
        const int top = body->geometry().top();
        const int height = body->height();
        modal->driverField()->card()->tapHeader();
        QTRY_VERIFY(modal->driverField()->listOpen() && !modal->driverField()->isLoading());
        modal->driverField()->card()->tapRow(0);
        QTRY_VERIFY(!modal->carField()->isHidden());
        // Growth is awaited before the top edge is compared. Checked earlier, the position would
        // match simply because nothing had been laid out again yet. On failure the message gives
        // both heights.
        QTRY_VERIFY2(body->height() > height, qPrintable(QStringLiteral("%1 -> %2").arg(height).arg(body->height())));
        QCOMPARE(body->geometry().top(), top);
    }

    void deleteClosesBothDialogsBeforeTheNotice()
    {
        int served = 0;
        // The first delete request is refused and the second succeeds, so one test covers both the
        // error in the confirmation and the retry from the same button.
        m_service.on("POST", "/api/mobile/v2/schedule/5/delete", [&served](const FakeRequest &) {
            return ++served == 1 ? FakeResponse::error(422, "Нельзя") : FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        const ScheduleItem edited = lessonOf(5, 103, "2024-03-05 12:00", 60);
        // -1 means the callback has not run. Inside it the count restarts from 0 and adds each
        // route not yet closing, so a dialog still open at that moment would leave 1 or more and
        // fail the final comparison.
        int openWhenDeleted = -1;
        OverlayRoute *route = EventEditModal::open(m_host, {}, [&] {
            openWhenDeleted = 0;
            for (OverlayRoute *r : Overlay::of(m_host)->routes())
                if (!r->isClosing())
                    ++openWhenDeleted;
        }, edited, std::nullopt, {});
        auto *modal = route->findChild<EventEditModal *>();
        QVERIFY(route->findChild<QWidget *>("deleteLesson"));
        // The confirmation has to be opened first, since the delete button pressed next is the one
        // inside it.
        modal->confirmDelete();
        modal->deleteButton()->press();
        QTRY_VERIFY(!modal->isLoading());
        QVERIFY(modal->confirmationError()->isVisible());
        QCOMPARE(modal->confirmationError()->message(), QStringLiteral("Нельзя"));
        QVERIFY(modal->deleteButton()->isUsable());
        modal->deleteButton()->press();
        QTRY_COMPARE(openWhenDeleted, 0);
        QCOMPARE(served, 2);
    }

    void theCalendarAnnouncesAndShowsTheNewLesson()
    {
        // This test runs on the full calendar instead of the bare host from init(), so that host
        // is put out of the way and the user is signed in anew before the calendar opens.
        m_host->hide();
        signIn(1);
        serveMonth({});
        CalendarIndexView *view = openCalendar();
        // The month is swapped before the reply is returned. The calendar reloads after a
        // successful save, and by then the service must already list lesson 77, or the reload
        // would find the day empty.
        m_service.on("POST", kStore, [this](const FakeRequest &) {
            serveMonth({lesson(77, "2024-03-05 12:00")});
            return FakeResponse::json(QJsonObject{{"status", "success"}});
        });
        auto *line = qobject_cast<CalendarTimeline *>(view->dayView());
        CalendarDriverColumn *own = line->columns().first();
        own->tapHour("12:00");
        settle();
        // The dialog opens on the application's own overlay here, not on m_host, so openCreate()
        // cannot be used to find it. Its instructor, 103, comes from the column that was tapped.
        auto *modal = Overlay::of(m_app.get())->topRoute()->findChild<EventCreateModal *>();
        QVERIFY(modal);
        QCOMPARE(modal->driver()->id, 103);
        modal->createEvent();
        QTRY_COMPARE(snackText(), QStringLiteral("Занятие добавлено!"));
        QTRY_VERIFY(!view->isLoading() && view->events().size() == 1);
        settle();
        // The day view and its column are looked up again instead of reusing line and own, so the
        // check does not depend on those widgets surviving the reload.
        QTRY_COMPARE(qobject_cast<CalendarTimeline *>(view->dayView())->columns().first()->events().size(), 1);
    }
};

// The test class is declared in a .cpp with Q_OBJECT, so its generated moc code has to be included
// at the end of this same source.
VELORA_TEST_MAIN(EventModalsTest)
#include "tst_event_modals.moc"
