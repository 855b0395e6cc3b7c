/*
 * Checks the rules behind a student's booking calendar without building a page: the kind and
 * colours of a lesson, the grid's column count, the range of days to fetch, and the text of an
 * instructor's row. Where a slot has a twin ending in _data, Qt Test runs it once for each row of
 * that table. The calendar tests build their own CalendarStudentIndexState and move it through
 * loadMore, beginFetch and apply, so no calendar state passes between slots. Answers are JSON
 * literals handed straight to apply or fromJson, with no network.
 */
#include "support/test_main.h"
#include "support/time_zone.h"

#include "src/schedule/student/calendar_student_state.h"
#include "src/schedule/student/schedule_student_driver_current.h"
#include "src/schedule/student/schedule_student_driver_selector.h"

namespace {

// Leaves item.student unset when no id is given, which is how the tables write a lesson nobody
// holds. The id is fixed at 1, so only the student and the flags can change the kind.
ScheduleItem lesson(std::optional<qint64> student, bool ownSignup = false, bool canceled = false, bool late = false,
                    bool notCome = false)
{
    ScheduleItem item;
    item.id = 1;
    item.hasOwnSignup = ownSignup;
    item.isCanceled = canceled;
    item.isLateCanceled = late;
    item.isStudentNotCome = notCome;
    if (student) {
        ScheduleUser user;
        user.id = *student;
        item.student = user;
    }
    return item;
}

// Start and end are the same moment because the test that uses these lessons only counts them per
// day.
QJsonObject dayLesson(int id, const QString &start) { return {{"id", id}, {"scheduled_start", start}, {"scheduled_end", start}}; }

} // namespace

// Lets the enum travel through QVariant as a column of test data. The macro has to stand at global
// scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(StudentLessonKind)

class BookingRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void lessonsHaveTheirKindAndColours_data()
    {
        QTest::addColumn<ScheduleItem>("item");
        QTest::addColumn<StudentLessonKind>("kind");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QRgb>("label");
        QTest::addColumn<bool>("enabled");
        // The same value is passed to studentLessonLook as the body colour, so the two free rows
        // expect that colour back unchanged as their label.
        const QRgb body = 0xFF111111;
        QTest::newRow("free") << lesson(std::nullopt) << StudentLessonKind::Free << false << QRgb(0xFFFFFFFF) << body << true;
        QTest::newRow("free, dark") << lesson(std::nullopt) << StudentLessonKind::Free << true << QRgb(0xFF2A2935) << body << true;
        QTest::newRow("applied") << lesson(std::nullopt, true) << StudentLessonKind::Applied << false << QRgb(0xFFFFB74D)
                                 << QRgb(0xDD000000) << true;
        // The slot asks as student 7, so lesson(7) is the student's own and lesson(8) below is
        // somebody else's.
        QTest::newRow("own") << lesson(7) << StudentLessonKind::Own << true << QRgb(0xFF66BB6A) << QRgb(0xFFFFFFFF) << true;
        QTest::newRow("own, cancelled") << lesson(7, false, true) << StudentLessonKind::OwnCanceled << false << QRgb(0xFFEF5350)
                                        << QRgb(0xFFFFFFFF) << true;
        QTest::newRow("own, late") << lesson(7, false, false, true) << StudentLessonKind::OwnCanceled << false
                                   << QRgb(0xFFEF5350) << QRgb(0xFFFFFFFF) << true;
        QTest::newRow("own, missed") << lesson(7, false, false, false, true) << StudentLessonKind::OwnCanceled << true
                                     << QRgb(0xFFEF5350) << QRgb(0xFFFFFFFF) << true;
        QTest::newRow("taken") << lesson(8) << StudentLessonKind::Taken << false << QRgb(0xFFEEEEEE) << QRgb(0x42000000) << false;
        // The leading byte is alpha: 0x00000000 is a fully transparent background, not black, and
        // 0x3D in the label is 61 of 255, about a quarter opaque.
        QTest::newRow("taken, dark") << lesson(8) << StudentLessonKind::Taken << true << QRgb(0x00000000) << QRgb(0x3DFFFFFF)
                                     << false;
    }
    void lessonsHaveTheirKindAndColours()
    {
        QFETCH(ScheduleItem, item);
        QFETCH(StudentLessonKind, kind);
        QFETCH(bool, dark);
        QFETCH(QRgb, background);
        QFETCH(QRgb, label);
        QFETCH(bool, enabled);
        QCOMPARE(studentLessonKind(item, 7), kind);
        const StudentLessonLook look = studentLessonLook(kind, dark, QColor::fromRgba(0xFF111111));
        // rgba() keeps the alpha. With rgb() the label 0x42000000 would read as 0xFF000000 and the
        // translucent rows could not match.
        QCOMPARE(look.background.rgba(), background);
        QCOMPARE(look.label.rgba(), label);
        QCOMPARE(look.enabled, enabled);
    }

    void theGridFollowsTheWindow()
    {
        // Pairs sit on both sides of each step: 299 still gives 2 columns and 300 gives 3. The
        // last pair shows that 1280 stays at 6, the count reached at 700.
        const QList<QPair<int, int>> table = {{299, 2}, {300, 3}, {439, 3}, {440, 4}, {569, 4}, {570, 5}, {699, 5}, {700, 6}, {1280, 6}};
        for (const auto &[width, columns] : table)
            QCOMPARE(studentGridColumns(width), columns);
    }

    void daysAreCalendarDaysAcrossAClockChange()
    {
        // TZ belongs to the whole process and tzset makes the C library read it again, so both
        // come before the state takes its local time.
        qputenv("TZ", "Europe/Berlin");
        tzset();
        // Berlin's 31 March 2024 has only 23 hours. Adding 24 hours to 23:30 on the 30th lands at
        // 00:30 on 1 April and skips the 31st, so the days must be counted by date.
        CalendarStudentIndexState state(QDateTime(QDate(2024, 3, 30), QTime(23, 30)));
        QCOMPARE(state.day(0), QDate(2024, 3, 30));
        QCOMPARE(state.day(1), QDate(2024, 3, 31));
        QCOMPARE(state.day(2), QDate(2024, 4, 1));
        useMoscow();
    }

    void moreDaysStopAtThirtyAndAPullGoesBackToFive()
    {
        CalendarStudentIndexState state(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
        QList<int> counts;
        // canLoadMore has to turn false at 30 or this loop never ends. Five passes in steps of
        // five give 10 to 30.
        while (state.canLoadMore()) {
            state.loadMore();
            counts << state.dayCount;
        }
        QCOMPARE(counts, QList<int>({10, 15, 20, 25, 30}));
        // A pull takes the day count back to 5 but must keep the chosen driver, so 42 is still in
        // the query. The lists are compared in order, so the order of the parameters counts too.
        state.chosenDriverId = 42;
        state.resetForPull();
        QCOMPARE(state.dayCount, 5);
        QCOMPARE(state.query(), (QList<QPair<QString, QString>>{{"date", "2024-05-17"}, {"driver_id", "42"}, {"days", "5"}}));
    }

    void answersFillTheDaysOrLeaveThemEmpty()
    {
        CalendarStudentIndexState state(QDateTime(QDate(2024, 5, 17), QTime(9, 0)));
        state.dayCount = 10;
        state.beginFetch();
        const QJsonObject driver{{"id", 5}, {"name", "Игорь"}};
        state.apply({{"driver", driver},
                     {"schedule", QJsonObject{{"2024-05-18", QJsonArray{dayLesson(1, "2024-05-18 10:00:00"), dayLesson(2, "2024-05-18 12:00:00")}}}},
                     {"rating", QJsonObject{{"total", 3}, {"median", 4.5}}},
                     {"calendar_fast_signup", true}});
        QVERIFY(state.driverSchedule);
        QCOMPARE(state.loadedDayCount, 10);
        QVERIFY(state.isFastSignup);
        // A day missing from the answer gives no value at all, while 18 May gives its two lessons.
        QVERIFY(!state.lessonsOn(QDate(2024, 5, 17)));
        QCOMPARE(state.lessonsOn(QDate(2024, 5, 18))->size(), 2);

        // With no lessons the schedule comes as an array instead of an object keyed by date. It
        // must be accepted as empty, and the lessons of the earlier answer must go.
        state.apply({{"driver", driver}, {"schedule", QJsonArray()}});
        QVERIFY(state.driverSchedule);
        QVERIFY(!state.lessonsOn(QDate(2024, 5, 18)));

        // A null driver drops the whole schedule. The fast signup flag set by the first answer
        // must not outlast an answer without it.
        state.apply({{"driver", QJsonValue::Null}, {"schedule", QJsonArray()}});
        QVERIFY(!state.driverSchedule);
        QVERIFY(!state.isFastSignup);
    }

    void onlyTheLatestFetchCounts()
    {
        CalendarStudentIndexState state(QDateTime::currentDateTime());
        // Each fetch gets its own number, and starting a second one makes the first stale, so a
        // slow early answer can be told from the current one.
        const int first = state.beginFetch();
        const int second = state.beginFetch();
        QVERIFY(!state.isLatest(first));
        QVERIFY(state.isLatest(second));
    }

    void instructorRowsReadTheirFreeLessons_data()
    {
        QTest::addColumn<QJsonValue>("next");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << QJsonValue(QJsonValue::Null) << 1 << QStringLiteral("Свободно 1 занятие");
        QTest::newRow("3") << QJsonValue(QJsonValue::Null) << 3 << QStringLiteral("Свободно 3 занятия");
        // Russian plurals go by the last digit except for 11 to 14, so 11 takes "занятий" while 21
        // takes "занятие" again.
        QTest::newRow("11") << QJsonValue(QJsonValue::Null) << 11 << QStringLiteral("Свободно 11 занятий");
        QTest::newRow("21") << QJsonValue(QJsonValue::Null) << 21 << QStringLiteral("Свободно 21 занятие");
        // Read as UTC and moved to Moscow time, 23:30 would become 02:30 on 1 June. Both this row
        // and the zoned one expect 31 May, the date as written.
        QTest::newRow("late evening UTC") << QJsonValue("2024-05-31 23:30:00") << 2 << QStringLiteral("Свободно 2 занятия с 31 мая");
        QTest::newRow("zoned text") << QJsonValue("2024-05-31T23:30:00Z") << 2 << QStringLiteral("Свободно 2 занятия с 31 мая");
        // A start that cannot be read drops only the date part; the count is still shown.
        QTest::newRow("unreadable") << QJsonValue("soon") << 2 << QStringLiteral("Свободно 2 занятия");
    }
    void instructorRowsReadTheirFreeLessons()
    {
        QFETCH(QJsonValue, next);
        QFETCH(int, opened);
        QFETCH(QString, text);
        const DriverSelectorData data = DriverSelectorData::fromJson(
            {{"driver", QJsonObject{{"id", 1}, {"name", "И"}}}, {"next_track_starts_at", next}, {"total_opened", opened},
             {"rating", QJsonObject{{"total", 0}, {"median", 0}}}});
        QCOMPARE(data.freeText(), text);
    }

    void aRowWithoutAWholeCountFails()
    {
        // A count of 1.5 must not be rounded, nor a missing one taken as zero: fromJson has to
        // throw for both.
        QVERIFY_THROWS_EXCEPTION(std::exception, DriverSelectorData::fromJson({{"driver", QJsonObject{{"id", 1}}}, {"total_opened", 1.5}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, DriverSelectorData::fromJson({{"driver", QJsonObject{{"id", 1}}}}));
    }

    void mediansHaveOneDecimalAtLeast()
    {
        QCOMPARE(driverMedianText(5), QStringLiteral("5.0"));
        QCOMPARE(driverMedianText(4.5), QStringLiteral("4.5"));
        QCOMPARE(driverMedianText(0), QStringLiteral("0.0"));
        // One decimal is the minimum, not the limit: 5 gains ".0", but 4.25 keeps both digits.
        QCOMPARE(driverMedianText(4.25), QStringLiteral("4.25"));
    }
};

VELORA_TEST_MAIN(BookingRulesTest)
#include "tst_booking_rules.moc"
