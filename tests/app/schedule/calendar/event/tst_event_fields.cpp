// The lesson form's fields: start and length, car, save button and notices, both pickers.
#include "support/test_main.h"

#include "../calendar_fixture.h"
#include "src/schedule/calendar/event/fields/event_car_selector.h"
#include "src/schedule/calendar/event/fields/event_date_time_selector.h"
#include "src/schedule/calendar/event/fields/event_driver_selector.h"
#include "src/schedule/calendar/event/fields/event_save_button.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/schedule/calendar/event/fields/picker_card.h"
#include "src/shared/alert_title.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "toolkit/timer_source.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>

namespace {
// Hour, minute, then the day of March 2024: at(0, 3, 6) is 00:03 on the 6th. The time is local, so
// it depends on the zone set in initTestCase().
QDateTime at(int h, int m, int day = 5) { return QDateTime(QDate(2024, 3, day), QTime(h, m)); }

// A driver as the list answer carries it. Cars are left empty unless a test looks at them.
QJsonObject driverJson(qint64 id, const QString &name, const QJsonArray &cars = {})
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"cars", cars}};
}
// A learner as the list answer carries it. The track counts are filler that no test here checks.
QJsonObject studentJson(qint64 id, const QString &name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"image", ""}, {"total_tracks", 3}, {"max_tracks", 20}};
}
// A person as a form already holds one: id and name, without cars. That lets a test tell this
// record from the fuller one in the drivers' answer.
ScheduleUser user(qint64 id, const QString &name) { return ScheduleUser::fromJson(QJsonObject{{"id", id}, {"name", name}}); }
} // namespace

// The field tests place a widget on a bare host, drive it through its card, list or arrows, and
// compare the callback's reports with what the widget shows. The picker tests also sign in at a
// level and stub a list. Their search delay runs on TimerSource, so advance() moves it without
// real waiting, while answers from the service are awaited with QTRY_.
class EventFieldsTest : public CalendarFixture
{
    Q_OBJECT
    QWidget *m_host = nullptr;
    // Used both for stubbing and for counting requests, so the two cannot drift apart.
    const QString kDrivers = QStringLiteral("/api/mobile/v2/school/drivers");
    const QString kStudents = QStringLiteral("/api/mobile/v2/school/students");

    template <typename T>
    T *place(T *field)
    {
        // setParent() hides a widget, which is why show() follows it. The host has no layout, so
        // the size is set by hand, and from here on the host owns the field.
        field->setParent(m_host);
        field->resize(420, field->sizeHint().height());
        field->show();
        return field;
    }
    // The top dialog over the host, or null when none is open.
    OverlayRoute *topRoute() { return Overlay::of(m_host)->topRoute(); }

private slots:
    void initTestCase()
    {
        useMoscow();
        // Without this the search tests would need real seconds, and the check one millisecond
        // before the fetch could not be exact.
        TimerSource::useManual();
    }
    // The host is shown before anything is placed, so a field becomes visible with its own show().
    // Nobody is signed in here: the tests that depend on a level do that themselves.
    void init()
    {
        resetEach();
        m_host = new QWidget;
        m_host->resize(800, 700);
        m_host->show();
    }
    // Deleting the host also destroys the fields placed on it and takes away the dialogs' window.
    void cleanup()
    {
        delete m_host;
        m_host = nullptr;
    }

    // `custom` is a QVariant so that an invalid one can stand for no custom length. An empty
    // `fixed` means the field shows a list, otherwise it is the plain text shown instead of one.
    void lengths_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QVariant>("custom");
        QTest::addColumn<QList<int>>("offered");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("new lesson") << 60 << QVariant() << QList<int>{45, 60, 90, 120, 180, 240} << "";
        // A length outside the standard ones is added at the end of the list, not sorted in.
        QTest::newRow("edited 50 minutes") << 50 << QVariant() << QList<int>{45, 60, 90, 120, 180, 240, 50} << "";
        QTest::newRow("custom 40, new") << 40 << QVariant(40) << QList<int>{40} << "40";
        // With a custom length there is no list to choose from. The lesson keeps the 90 minutes it
        // has, even though the custom length is 40.
        QTest::newRow("custom 40, edited 90") << 90 << QVariant(40) << QList<int>{40, 90} << "90";
    }
    // Whatever the way the length is shown, a step of the start must keep it: with 50 minutes,
    // 9:00 to 9:50 becomes 9:05 to 9:55.
    void lengths()
    {
        QFETCH(int, minutes);
        QFETCH(QVariant, custom);
        QFETCH(QList<int>, offered);
        QFETCH(QString, fixed);
        QList<std::pair<QDateTime, QDateTime>> reports;
        // The end is worked out from the row's minutes, and the field has to get the length back
        // from the two times.
        auto *field = place(new EventDateTimeSelector(at(9, 0), at(9, 0).addSecs(minutes * 60),
                                                      [&](const QDateTime &s, const QDateTime &e) { reports.append({s, e}); },
                                                      custom.isValid() ? std::optional<int>(custom.toInt()) : std::nullopt));
        QCOMPARE(field->durations(), offered);
        QCOMPARE(field->duration(), minutes);
        if (fixed.isEmpty()) {
            QVERIFY(field->durationList());
            QCOMPARE(field->durationList()->currentText(), QString::number(minutes));
            QVERIFY(field->durationList()->focusPolicy() & Qt::TabFocus); // the keyboard reaches the list
        } else {
            QVERIFY(!field->durationList());
            QCOMPARE(field->fixedDurationText(), fixed);
        }
        // One click moves the start by five minutes and reports both times.
        field->rightArrow()->click();
        QCOMPARE(reports.last().first, at(9, 5));
        QCOMPARE(reports.last().second, at(9, 5).addSecs(minutes * 60)); // the length stays
    }

    void startSteps()
    {
        // Five minutes from 23:58 pass midnight, so the date has to move to the 6th along with the
        // time. The empty callback must do no harm when the step is reported.
        auto *late = place(new EventDateTimeSelector(at(23, 58), at(23, 58).addSecs(3600), {}, std::nullopt));
        late->rightArrow()->click();
        QCOMPARE(late->startDate(), at(0, 3, 6));
        // The shown text ends in a space, and the comparison is exact.
        QCOMPARE(late->startText(), QStringLiteral("00:03 "));
        auto *morning = place(new EventDateTimeSelector(at(8, 0), at(9, 0), {}, std::nullopt));
        // The argument is in minutes. The end moves by the same hour, from 9:00 to 8:00.
        morning->dateChange(-60); // what the left arrow's long press does
        QCOMPARE(morning->startDate(), at(7, 0));
        QCOMPARE(morning->endDate(), at(8, 0));
    }

    // A new length keeps the start and moves the end: 9:00 plus 120 minutes is 11:00.
    void choosingALengthMovesTheEnd()
    {
        QList<std::pair<QDateTime, QDateTime>> reports;
        auto *field = place(new EventDateTimeSelector(at(9, 0), at(10, 0),
                                                      [&](const QDateTime &s, const QDateTime &e) { reports.append({s, e}); },
                                                      std::nullopt));
        QComboBox *list = field->durationList();
        const int index = list->findText("120");
        // Setting the index from code does not send activated(), which QComboBox keeps for the
        // user's choice, so the signal is emitted by hand.
        list->setCurrentIndex(index);
        emit list->activated(index);
        QCOMPARE(field->endText(), QStringLiteral("Завершение занятия в 11:00"));
        // One report for the two calls above: the field answers to the choice, not to the change
        // of index as well.
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().first, at(9, 0));
        QCOMPARE(reports.first().second, at(11, 0));
    }

    // Covers an empty list of cars, which opens to a single line saying so, and a list of two with
    // the first one chosen.
    void carField()
    {
        auto *none = place(new EventCarSelector(QList<ScheduleCar>{}, std::nullopt, {}));
        QCOMPARE(none->card()->headerText(), QStringLiteral("Выберите автомобиль"));
        none->toggle();
        QCOMPARE(none->card()->rowTexts(), QStringList{"Не найдено"});
        QList<ScheduleCar> cars{ScheduleCar::fromJson(QJsonObject{{"id", 1}, {"title", "Kia"}}),
                                ScheduleCar::fromJson(QJsonObject{{"id", 2}, {"title", "Lada"}})};
        std::optional<ScheduleCar> chosen;
        auto *field = place(new EventCarSelector(cars, cars[0], [&](const ScheduleCar &c) { chosen = c; }));
        QCOMPARE(field->card()->headerText(), QStringLiteral("Kia"));
        field->card()->tapHeader();
        QCOMPARE(field->card()->rowTexts(), (QStringList{"Kia", "Lada"})); // no clearing row
        // Row 1 is the second car, because no clearing row is put in front to shift the indexes.
        field->card()->tapRow(1);
        QCOMPARE(chosen->id, 2);
        // A choice closes the list by itself.
        QVERIFY(!field->expanded());
    }

    // `approval` asks for a confirmation before saving. The last two rows leave it on to show that
    // a disabled or loading button opens no dialog either.
    void saveButton_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("approval");
        QTest::addColumn<bool>("opensConfirmation");
        QTest::addColumn<int>("savesAtOnce");
        QTest::newRow("plain") << true << false << false << false << 1;
        QTest::newRow("with a learner") << true << false << true << true << 0;
        QTest::newRow("disabled") << false << false << true << false << 0;
        QTest::newRow("loading") << true << true << true << false << 0;
    }
    // A press either saves at once, opens the confirmation or does nothing. The rest of the test
    // is for the row that opens it.
    void saveButton()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, loading);
        QFETCH(bool, approval);
        QFETCH(bool, opensConfirmation);
        QFETCH(int, savesAtOnce);
        int saves = 0;
        auto *button = place(new EventSaveButton("Создать", [&] { ++saves; }, enabled, loading, approval));
        button->press();
        QCOMPARE(saves, savesAtOnce);
        QCOMPARE(topRoute() != nullptr, opensConfirmation);
        if (!opensConfirmation)
            return;
        QCOMPARE(topRoute()->findChild<AlertTitle *>()->title(), QStringLiteral("Подтвердите назначение"));
        topRoute()->close(); // closing saves nothing
        // The closed dialog may take a moment to go. Waiting for that makes sure the next
        // topRoute() is the dialog of the second press.
        QTRY_VERIFY(!topRoute());
        QCOMPARE(saves, 0);
        button->press();
        // Found by its object name, since the dialog may hold other buttons of the same class.
        auto *assign = topRoute()->findChild<PrimaryButton *>("approveButton");
        QVERIFY(assign);
        assign->press();
        QCOMPARE(saves, 1);
        QVERIFY(topRoute() == nullptr || topRoute()->isClosing()); // closed first
    }

    // The counts are picked for the Russian endings: 1 and 21 take the singular "занятием", 2 the
    // plural "занятиями". 11 also takes the plural although it ends in 1, so a check of the last
    // digit alone would fail here.
    void overlapSentence_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("middle");
        QTest::newRow("1") << 1 << "Указанное время пересекается с 1 занятием (начало в 10:00)";
        QTest::newRow("2") << 2 << "Указанное время пересекается с 2 занятиями (начало в 10:00, 11:00)";
        QTest::newRow("11") << 11 << "пересекается с 11 занятиями";
        QTest::newRow("21") << 21 << "пересекается с 21 занятием";
    }
    void overlapSentence()
    {
        QFETCH(int, count);
        QFETCH(QString, middle);
        QList<ScheduleItem> events;
        // The hours run from 10 to 19 and start over, which keeps 21 lessons within valid times.
        // Two lessons start at 10:00 and 11:00, as the expected sentence lists them.
        for (int i = 0; i < count; ++i)
            events.append(ScheduleItem::fromJson(lesson(i + 1, QStringLiteral("2024-03-05 %1:00").arg(10 + i % 10), 60)));
        EventErrorOverlapsContainer notice(events);
        const QString text = notice.text();
        // The beginning, the part with the count and the ending are checked apart, so the rows for
        // 11 and 21 need not spell out their lists of start times.
        QVERIFY2(text.startsWith("Перекрытие: Указанное время"), qPrintable(text));
        QVERIFY2(text.contains(middle), qPrintable(text));
        QVERIFY(text.endsWith(" у выбранного инструктора. Поставьте время занятия раньше, перенесите следующее за ним или "
                              "выберите другого инструктора."));
        QVERIFY(EventErrorOverlapsContainer({}).isHidden());
        EventErrorContainer error(QStringLiteral("x"));
        QCOMPARE(error.text(), QStringLiteral("Ошибка: x"));
        QVERIFY(EventErrorContainer(std::nullopt).isHidden());
    }

    // Whether the service's answer contains the instructor the form already holds.
    void driverPickerGivenAnInstructorReportsItsFreshRecordOnce_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed") << true;
        QTest::newRow("not listed") << false;
    }
    // A picker given an instructor fetches the list by itself, without being opened, to get the
    // current record. If the instructor is in it, that record is reported once. If not, nothing is
    // reported, so the form's choice is not cleared.
    void driverPickerGivenAnInstructorReportsItsFreshRecordOnce()
    {
        QFETCH(bool, listed);
        signIn(3, 105, "Сергей Волков");
        // Someone else is in the list in both rows, so "not listed" is a filled list lacking 103
        // and not an empty one.
        QJsonArray drivers{driverJson(201, "Алексей Смирнов", {QJsonObject{{"id", 3}, {"title", "Lada"}}})};
        if (listed)
            drivers.append(driverJson(103, "Игорь Петров", {QJsonObject{{"id", 1}, {"title", "Kia"}}}));
        m_service.onJson("GET", kDrivers, QJsonObject{{"drivers", drivers}});
        QList<std::optional<ScheduleUser>> reports;
        auto *picker = place(new EventDriverSelector(true, false, user(103, "Игорь Петров"),
                                                     [&](const std::optional<ScheduleUser> &d) { reports.append(d); }));
        QTRY_VERIFY(!picker->isLoading());
        QCOMPARE(m_service.requestsTo(kDrivers).size(), 1);
        // This first fetch is for the plain list and carries no search parameter.
        QVERIFY(!m_service.requestsTo(kDrivers).first().hasQueryItem("search"));
        QVERIFY(!picker->listOpen());
        QCOMPARE(reports.size(), listed ? 1 : 0);
        // The record passed in had no cars, so a Kia here can only have come from the answer.
        if (listed)
            QCOMPARE(reports.first()->cars->first().title, QStringLiteral("Kia"));
    }

    // With nobody chosen there is no record to refresh, so the first fetch waits for the tap on
    // the header.
    void driverPickerWithoutInstructorWaitsToBeOpened()
    {
        signIn(3, 105, "Сергей Волков");
        m_service.onJson("GET", kDrivers, QJsonObject{{"drivers", QJsonArray{driverJson(201, "Алексей Смирнов")}}});
        auto *picker = place(new EventDriverSelector(true, true, std::nullopt, {}));
        // Twice the one-second search pause, then settle(), so that a fetch started by a timer
        // would show up in the count.
        TimerSource::advance(2000);
        settle();
        QCOMPARE(m_service.requestsTo(kDrivers).size(), 0);
        picker->card()->tapHeader();
        QTRY_VERIFY(!picker->isLoading());
        QVERIFY(picker->listOpen());
        // The row for any instructor comes first. Rows shorten the surname to its initial, so
        // "Алексей Смирнов" reads "Алексей С.".
        QCOMPARE(picker->card()->rowTexts(), (QStringList{"Любой инструктор", "Алексей С."}));
    }

    // The fetch waits for a full second without a change. Clearing the field at 600 ms leaves
    // nothing to search for, and a further second passes without a request.
    void typingAndDeletingWithinASecondFetchesNothing()
    {
        signIn(3, 105, "Сергей Волков");
        m_service.onJson("GET", kDrivers, QJsonObject{{"drivers", QJsonArray{}}});
        auto *picker = place(new EventDriverSelector(true, true, std::nullopt, {}));
        // Going into search mode does not fetch by itself, which the zero count below depends on.
        picker->card()->tapSearchButton();
        QVERIFY(picker->searchMode());
        picker->card()->searchField()->setText("Пет");
        TimerSource::advance(600);
        picker->card()->searchField()->clear();
        TimerSource::advance(1000);
        settle();
        QCOMPARE(m_service.requestsTo(kDrivers).size(), 0);
        // A pause of a second after typing fetches once, with the text.
        picker->card()->searchField()->setText("Пет");
        // 999 ms must send nothing and the one after must send the request, which pins the pause
        // at exactly 1000 ms.
        TimerSource::advance(999);
        QCOMPARE(m_service.requestsTo(kDrivers).size(), 0);
        TimerSource::advance(1);
        QTRY_COMPARE(m_service.requestsTo(kDrivers).size(), 1);
        QCOMPARE(m_service.requestsTo(kDrivers).first().queryValue("search"), QStringLiteral("Пет"));
    }

    // The row for any instructor needs both conditions. A search with one hit lists just that hit,
    // and an unsearched but empty list shows just "Не найдено".
    void anyInstructorOnlyOverAnUnsearchedNonEmptyList()
    {
        signIn(3, 105, "Сергей Волков");
        m_service.onJson("GET", kDrivers, QJsonObject{{"drivers", QJsonArray{driverJson(201, "Алексей Смирнов")}}});
        auto *picker = place(new EventDriverSelector(true, true, std::nullopt, {}));
        picker->card()->tapSearchButton();
        picker->card()->searchField()->setText("Але");
        TimerSource::advance(1000);
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        QCOMPARE(picker->card()->rowTexts(), QStringList{"Алексей С."});
        // Swapped before the list is opened again, so the next fetch finds nobody.
        m_service.onJson("GET", kDrivers, QJsonObject{{"drivers", QJsonArray{}}});
        picker->card()->tapSearchButton(); // leaves search mode, clears the text, closes the list
        QVERIFY(!picker->listOpen());
        picker->card()->tapHeader();
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        QCOMPARE(picker->card()->rowTexts(), QStringList{"Не найдено"});
    }

    // The two levels for which the driver picker is just a line of text. The other driver tests
    // sign in at level 3.
    void lowerLevelsSeeAReadOnlyLine_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("learner") << 0;
        QTest::newRow("instructor") << 1;
    }
    // Nothing can be opened from the line: the header does not react, there is no search button,
    // and nothing is drawn at its end.
    void lowerLevelsSeeAReadOnlyLine()
    {
        QFETCH(int, level);
        signIn(level);
        auto *picker = place(new EventDriverSelector(true, false, std::nullopt, {}));
        QCOMPARE(picker->card()->headerText(), QStringLiteral("Инструктор не выбран"));
        QVERIFY(!picker->card()->isHeaderEnabled());
        QVERIFY(!picker->card()->searchButtonShown());
        QCOMPARE(picker->card()->trailing(), PickerCard::Trailing::None);
    }

    // An unreadable error page, an error with a text and a connection without any answer have to
    // end the same way.
    void failuresLeaveThePickersUsable_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("not JSON") << FakeResponse::html(500);
        QTest::newRow("error") << FakeResponse::error(500, "x");
        QTest::newRow("dropped") << FakeResponse::drop();
    }
    // Loading has to end and the header has to react again, so that the user can try once more.
    // The list then reads as empty.
    void failuresLeaveThePickersUsable()
    {
        QFETCH(FakeResponse, answer);
        signIn(3, 105, "Сергей Волков");
        m_service.onResponse("GET", kDrivers, answer);
        m_service.onResponse("GET", kStudents, answer);
        auto *drivers = place(new EventDriverSelector(true, false, std::nullopt, {}));
        drivers->card()->tapHeader();
        QTRY_VERIFY(!drivers->isLoading());
        QVERIFY(drivers->card()->isHeaderEnabled());
        QCOMPARE(drivers->card()->rowTexts(), QStringList{"Не найдено"});
        auto *students = place(new EventStudentSelector(true, false, false, std::nullopt, std::nullopt, {}));
        students->card()->tapHeader();
        QTRY_VERIFY(!students->isLoading());
        QVERIFY(students->card()->isHeaderEnabled());
        // The last row is compared because others may stand above it. The text speaks of active
        // learners, as the search has not been widened to all.
        QCOMPARE(students->card()->rowTexts().last(), QStringLiteral("Активных не найдено"));
    }

    // Answers may arrive out of order, and the list must belong to the latest search.
    void anOlderSearchAnsweringLateIsDropped()
    {
        signIn(3, 105, "Сергей Волков");
        // Each answer names its driver after the search text, so the name left in the list tells
        // which answer won. The older search is held back by 300 ms and comes in after the newer
        // one.
        m_service.on("GET", kDrivers, [](const FakeRequest &r) {
            const QString search = r.queryValue("search");
            const FakeResponse answer = FakeResponse::json(QJsonObject{{"drivers", QJsonArray{driverJson(1, search)}}});
            return search == "Старый" ? answer.delayed(300) : answer;
        });
        auto *picker = place(new EventDriverSelector(true, false, std::nullopt, {}));
        picker->card()->tapSearchButton();
        picker->card()->searchField()->setText("Старый");
        TimerSource::advance(1000);
        // The first request has to be under way before the text changes. Otherwise the new text
        // would just restart the pause and no two requests would compete.
        QTRY_COMPARE(m_service.requestsTo(kDrivers).size(), 1);
        picker->card()->searchField()->setText("Новый");
        TimerSource::advance(1000);
        QTRY_COMPARE(m_service.requestsTo(kDrivers).size(), 2);
        QTRY_VERIFY(!picker->isLoading());
        // Longer than the 300 ms delay, so the late answer has arrived by the time the list is
        // checked. Without this wait the test could pass before it came.
        QTest::qWait(350);
        settle();
        QCOMPARE(picker->drivers().size(), 1);
        QCOMPARE(picker->drivers().first().name, QStringLiteral("Новый"));
    }

    // A closed lesson hides even a learner who is set. With nobody set the text depends on the
    // second argument, "Свободно" for false and "Ученик не выбран" for true. A chosen learner
    // shows with the full name, unlike in the rows.
    void learnerHeaderPrecedence()
    {
        signIn(1);
        EventStudentSelector privateOne(true, false, true, user(7, "Анна"), std::nullopt, {});
        QCOMPARE(privateOne.card()->headerText(), QStringLiteral("Запись на занятие закрыта"));
        EventStudentSelector free(true, false, false, std::nullopt, std::nullopt, {});
        QCOMPARE(free.card()->headerText(), QStringLiteral("Свободно"));
        EventStudentSelector filter(true, true, false, std::nullopt, std::nullopt, {});
        QCOMPARE(filter.card()->headerText(), QStringLiteral("Ученик не выбран"));
        EventStudentSelector chosen(true, false, false, user(7, "Анна Соколова"), std::nullopt, {});
        QCOMPARE(chosen.card()->headerText(), QStringLiteral("Анна Соколова"));
    }

    // Follows one picker through its states: the plain list, a search bound to an instructor, the
    // search widened to all learners, and a reopening after a choice. Each step checks both the
    // query sent and the rows shown.
    void learnerPickerQueriesAndRows()
    {
        signIn(1);
        m_service.onJson("GET", kStudents, QJsonObject{{"students", QJsonArray{studentJson(7, "Анна Соколова")}}});
        std::optional<ScheduleUser> chosen;
        int closed = 0;
        // The first callback takes a chosen learner, the second is called when the user closes the
        // lesson for booking.
        auto *picker = place(new EventStudentSelector(true, false, false, std::nullopt, std::nullopt,
                                                      [&](const std::optional<ScheduleUser> &s) { chosen = s; },
                                                      [&] { ++closed; }));
        picker->card()->tapHeader();
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        // The raw query is read because driver_id is sent as a bare key without "=" when there is
        // no instructor, and the exact form is what is checked.
        const QString raw = m_service.requestsTo(kStudents).last().rawQuery;
        QVERIFY2(raw.startsWith("search=&driver_id&"), qPrintable(raw));
        QVERIFY(!raw.contains("inactive"));
        // Two rows without a learner stand above the list, so the first learner has index 2 here.
        QCOMPARE(picker->card()->rowTexts(), (QStringList{"Закрыть запись на занятие", "Свободно", "Анна С."}));
        picker->card()->tapRow(0);
        QCOMPARE(closed, 1);
        QVERIFY(!picker->listOpen());

        // With an instructor, its id; the search widened to all learners.
        picker->update(false, std::nullopt, user(103, "Игорь Петров"));
        // From here on the two upper rows give way to "Искать всех", which puts that row at index
        // 0.
        picker->setSearchMode();
        picker->card()->searchField()->setText("Ан");
        TimerSource::advance(1000);
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        QCOMPARE(m_service.requestsTo(kStudents).last().queryValue("driver_id"), QStringLiteral("103"));
        QCOMPARE(picker->card()->rowTexts(), (QStringList{"Искать всех", "Анна С."}));
        // Replaced before the tap, because widening the search fetches again with the same text.
        m_service.onJson("GET", kStudents, QJsonObject{{"students", QJsonArray{studentJson(9, "Антон Зимин")}}});
        picker->card()->tapRow(0);
        QTRY_VERIFY(picker->searchAll() && !picker->isLoading());
        QCOMPARE(m_service.requestsTo(kStudents).last().queryValue("inactive"), QStringLiteral("true"));
        // Once the search covers everyone there is nothing left to widen, so the row is gone and
        // index 0 is the learner itself.
        QCOMPARE(picker->card()->rowTexts(), QStringList{"Антон З."});
        picker->card()->tapRow(0);
        QCOMPARE(chosen->id, 9);
        QVERIFY(picker->searchAll()); // a choice keeps it
        m_service.onJson("GET", kStudents, QJsonObject{{"students", QJsonArray{}}});
        // Opening the list again fetches anew, still with inactive=true. The empty answer now
        // reads "Не найдено", without the word for active learners.
        picker->card()->tapHeader();
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        QVERIFY(m_service.requestsTo(kStudents).last().rawQuery.contains("inactive=true"));
        QCOMPARE(picker->card()->rowTexts().last(), QStringLiteral("Не найдено"));
    }

    // A school of 500 learners builds the rows near the view; scrolled to the end, the last
    // learner's row is built and a click on it chooses that learner.
    void aLongLearnerListBuildsTheRowsInViewAndTheLastIsChosenByAClick()
    {
        // Level 1 is enough for the learner picker, though the driver picker is read-only there.
        signIn(1);
        QJsonArray students;
        // The number is part of the first name, so it survives the shortening to "Ученик500 И."
        // and each row can be told from the others.
        for (int i = 1; i <= 500; ++i)
            students.append(studentJson(i, QStringLiteral("Ученик%1 Иванов").arg(i)));
        m_service.onJson("GET", kStudents, QJsonObject{{"students", students}});
        std::optional<ScheduleUser> chosen;
        auto *scroll = new QScrollArea(m_host);
        scroll->setWidgetResizable(true);
        scroll->resize(440, 600);
        // Built without place(), since setWidget() takes the picker over and the scroll area
        // handles its size.
        auto *picker = new EventStudentSelector(true, false, false, std::nullopt, std::nullopt,
                                                [&](const std::optional<ScheduleUser> &s) { chosen = s; }, {});
        scroll->setWidget(picker);
        scroll->show();
        picker->card()->tapHeader();
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        // 500 learners and the two rows above them. The card knows the texts of all rows,
        // including those not built as widgets yet.
        QCOMPARE(picker->card()->rowTexts().size(), 502);
        // Finds a row by its exact text among the labels that exist and are visible, or gives
        // null, which the checks use to tell that a row is not built.
        const auto rowLabel = [picker](const QString &text) -> TextLabel * {
            for (TextLabel *label : picker->findChildren<TextLabel *>())
                if (label->fullText() == text && label->isVisible())
                    return label;
            return nullptr;
        };
        QTRY_VERIFY(rowLabel(QStringLiteral("Ученик1 И.")));
        QVERIFY(!rowLabel(QStringLiteral("Ученик500 И.")));
        // One label per row would already give more than 500, so the bound proves that most rows
        // have none.
        QVERIFY(picker->findChildren<TextLabel *>().size() < 150);

        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // Lets the scroll take effect, so that the rows at the new position are built before one
        // is looked up.
        QCoreApplication::processEvents();
        TextLabel *last = rowLabel(QStringLiteral("Ученик500 И."));
        QVERIFY(last);
        // mouseClick() delivers to the widget even if it is clipped away. Checking the centre
        // against the viewport proves that a user could really click there.
        const QPoint centre = last->mapTo(scroll->viewport(), last->rect().center());
        QVERIFY(scroll->viewport()->rect().contains(centre));
        QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
        QTRY_VERIFY(chosen.has_value());
        QCOMPARE(chosen->id, 500);
    }

    // The list was fetched for instructor 103, and its learners need not fit 201. update()
    // therefore closes it at once, without waiting for an event.
    void anotherInstructorClosesTheLearnerList()
    {
        signIn(1);
        m_service.onJson("GET", kStudents, QJsonObject{{"students", QJsonArray{studentJson(7, "Анна")}}});
        auto *picker = place(new EventStudentSelector(true, false, false, std::nullopt, user(103, "И"), {}));
        picker->card()->tapHeader();
        QTRY_VERIFY(picker->listOpen() && !picker->isLoading());
        picker->update(false, std::nullopt, user(201, "А"));
        QVERIFY(!picker->listOpen());
    }
};

// As the class with Q_OBJECT is defined in this .cpp, its moc output is included below it.
VELORA_TEST_MAIN(EventFieldsTest)
#include "tst_event_fields.moc"
