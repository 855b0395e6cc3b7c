// The month's rules without widgets: the answer, the day's lessons, the grid's rows and counts.
#include "support/test_main.h"

#include "src/classes/json_kit.h"
#include "src/schedule/calendar/calendar_month.h"
#include "toolkit/http/service_error.h"

#include <QJsonArray>

namespace {
// The start is given to the minute and gets its seconds here. The end is 23:00 of the same day:
// left(11) keeps the date and the space after it. Keys in extra are inserted last, so they can
// also replace a default.
QJsonObject lessonAt(qint64 id, const QString &start, QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"scheduled_start", start + ":00"}, {"scheduled_end", start.left(11) + "23:00:00"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}
} // namespace

class CalendarMonthTest : public QObject
{
    Q_OBJECT

private slots:
    void weekRows_data()
    {
        // The offset is the first day's place in a week that begins on Monday, from 1 to 7:
        // February 2021 starts on a Monday and gives 1, January 2023 on a Sunday and gives 7. Two
        // rows pass a date inside the month, 15 December and 5 March, because the results must
        // depend on the month and not on the day.
        QTest::addColumn<QDate>("month");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("offset");
        QTest::newRow("January 2021 starts on a Friday") << QDate(2021, 1, 1) << 5 << 5;
        QTest::newRow("January 2022 starts on a Saturday") << QDate(2022, 1, 1) << 6 << 6;
        QTest::newRow("January 2023 starts on a Sunday") << QDate(2023, 1, 1) << 6 << 7;
        QTest::newRow("December 2024 ends in a sixth row") << QDate(2024, 12, 15) << 6 << 7;
        QTest::newRow("February 2021 fills four rows") << QDate(2021, 2, 1) << 4 << 1;
        QTest::newRow("March 2024") << QDate(2024, 3, 5) << 5 << 5;
    }
    void weekRows()
    {
        QFETCH(QDate, month);
        QFETCH(int, rows);
        QFETCH(int, offset);
        QCOMPARE(calendar_grid::weeksCount(month), rows);
        QCOMPARE(calendar_grid::firstDayOffset(month), offset);
    }

    void weekRowsMatchTheWeeksTheDaysTouchInEveryMonth()
    {
        for (int year = 1990; year <= 2040; ++year)
            for (int m = 1; m <= 12; ++m) {
                const QDate first(year, m, 1);
                // The blank cells before the first day plus the days, divided by seven; the added
                // 6 rounds up. January 2022 has offset 6, so (5 + 31 + 6) / 7 = 6 rows, and
                // February 2021 has offset 1, so (0 + 28 + 6) / 7 = 4.
                const int expected = (calendar_grid::firstDayOffset(first) - 1 + first.daysInMonth() + 6) / 7;
                QVERIFY2(calendar_grid::weeksCount(first) == expected, qPrintable(first.toString()));
            }
    }

    void cellWidthIsTheBlockWidthLessOneOverSeven()
    {
        // One comes off before the division drops the remainder: 379 / 7 gives 54 and 599 / 7
        // gives 85.
        QCOMPARE(calendar_grid::cellWidth(380), 54);
        QCOMPARE(calendar_grid::cellWidth(600), 85);
        QCOMPARE(calendar_grid::cellWidth(8), 1);
    }

    void dayCountsSplitLearnersSignupsAndFreeLessons()
    {
        const QJsonObject learner{{"id", 1}, {"name", "У"}};
        QList<ScheduleItem> events;
        for (const QJsonObject &o : {lessonAt(1, "2024-03-05 09:00", {{"student", learner}}),
                                     lessonAt(2, "2024-03-05 10:00", {{"student", learner}}),
                                     lessonAt(3, "2024-03-05 11:00"),
                                     lessonAt(4, "2024-03-05 12:00", {{"signups_count", 3}}),
                                     lessonAt(5, "2024-03-06 12:00", {{"signups_count", 1}})})
            events.append(ScheduleItem::fromJson(o));
        // The counts stand in the order learners, lessons with sign-ups, free lessons. Lesson 4
        // adds one to the second count although it has three sign-ups, and it is not free as well.
        // Lesson 5 belongs to the next day and is left out here.
        QCOMPARE(calendar_grid::dayCounts(events, QDate(2024, 3, 5)), (calendar_grid::DayCounts{2, 1, 1}));
        QCOMPARE(calendar_grid::dayCounts(events, QDate(2024, 3, 6)), (calendar_grid::DayCounts{0, 1, 0}));
        // A private lesson counts as free, and with sign-ups also as waiting.
        const QList<ScheduleItem> privateOnes{
            ScheduleItem::fromJson(lessonAt(6, "2024-03-07 09:00", {{"is_private", true}, {"signups_count", 2}})),
            ScheduleItem::fromJson(lessonAt(7, "2024-03-07 10:00", {{"is_private", true}, {"student", learner}}))};
        // Lesson 7 has a learner, but being private puts it under free, so the first count stays
        // 0.
        QCOMPARE(calendar_grid::dayCounts(privateOnes, QDate(2024, 3, 7)), (calendar_grid::DayCounts{0, 1, 2}));
    }

    void dayEventsKeepTheMonthOrderOfOneDay()
    {
        QList<ScheduleItem> events;
        for (const QJsonObject &o : {lessonAt(1, "2024-03-05 12:00"), lessonAt(2, "2024-03-04 09:00"),
                                     lessonAt(3, "2024-03-05 08:00")})
            events.append(ScheduleItem::fromJson(o));
        // The day is filtered and not sorted by time: lesson 1 at 12:00 stays before lesson 3 at
        // 08:00, as in the list.
        const QList<ScheduleItem> day = dayEvents(events, QDate(2024, 3, 5));
        QCOMPARE(day.size(), 2);
        QCOMPARE(day[0].id, 1);
        QCOMPARE(day[1].id, 3);
    }

    void answerTable_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("lessons");
        // A QVariant lets a row expect no duration at all: an invalid one means that
        // customDuration must be empty.
        QTest::addColumn<QVariant>("duration");
        QTest::addColumn<QString>("dayStart");
        QTest::addColumn<QString>("dayEnd");
        const QJsonArray two{lessonAt(1, "2024-03-05 09:00"), lessonAt(2, "2024-03-06 09:00")};
        // A false in the three custom fields means that nothing is set; it is not an unreadable
        // answer.
        QTest::newRow("no schedule, all false")
            << QJsonObject{{"custom_duration", false}, {"custom_day_start", false}, {"custom_day_end", false}} << 0
            << QVariant() << QString() << QString();
        QTest::newRow("null schedule, nothing else") << QJsonObject{{"schedule", QJsonValue()}} << 0 << QVariant()
                                                     << QString() << QString();
        QTest::newRow("duration as text")
            << QJsonObject{{"schedule", two}, {"custom_duration", "45"}, {"custom_day_start", "7:30"}} << 2
            << QVariant(45) << "7:30" << QString();
        QTest::newRow("duration as a number") << QJsonObject{{"custom_duration", 90}, {"custom_day_end", "21:00"}} << 0
                                              << QVariant(90) << QString() << "21:00";
    }
    void answerTable()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, lessons);
        QFETCH(QVariant, duration);
        QFETCH(QString, dayStart);
        QFETCH(QString, dayEnd);
        const CalendarMonthAnswer a = CalendarMonthAnswer::fromJson(answer);
        QCOMPARE(a.events.size(), lessons);
        QCOMPARE(a.customDuration.has_value(), duration.isValid());
        if (duration.isValid())
            QCOMPARE(*a.customDuration, duration.toInt());
        QCOMPARE(a.customDayStart.value_or(QString()), dayStart);
        QCOMPARE(a.customDayEnd.value_or(QString()), dayEnd);
    }

    void unreadableAnswersThrowTheirKind()
    {
        try {
            CalendarMonthAnswer::fromJson(QJsonObject{{"custom_duration", "сорок"}});
            QFAIL("no failure");
        } catch (const ServiceError &e) {
            QCOMPARE(e.kind(), ServiceError::Kind::Format);
        }
        // A lesson that has nothing but an id fails the whole answer instead of being skipped.
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 CalendarMonthAnswer::fromJson(QJsonObject{{"schedule", QJsonArray{QJsonObject{{"id", 1}}}}}));
    }
};

VELORA_TEST_MAIN(CalendarMonthTest)
#include "tst_calendar_month.moc"
