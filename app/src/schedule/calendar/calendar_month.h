// The rules of the staff calendar's month: reading the month answer, the day's lessons, the grid.
#pragma once

#include "src/classes/schedule_records.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <optional>

// One month answer, read whole before anything is applied.
struct CalendarMonthAnswer
{
    QList<ScheduleItem> events;
    std::optional<int> customDuration;         // none: false or absent
    std::optional<QString> customDayStart;     // none: false (keep the previous)
    std::optional<QString> customDayEnd;

    // A "custom_duration" that is not a whole number throws ServiceError::format; a lesson
    // that does not decode throws FormatException.
    static CalendarMonthAnswer fromJson(const QJsonObject &json);
};

// The lessons of `events`, in their order, that start on the calendar day of `date`.
QList<ScheduleItem> dayEvents(const QList<ScheduleItem> &events, const QDate &date);

namespace calendar_grid {
// Weekday (Monday 1 .. Sunday 7) of the month's first day.
int firstDayOffset(const QDate &month);
// The running week number of the grid (see numOfWeeks) and the weeks of a year.
int weekNumber(const QDate &date);
int numOfWeeks(int year);
// Week rows of the month `month` falls in.
int weeksCount(const QDate &month);
// ⌊(width − 1) / 7⌋
int cellWidth(qreal width);

struct DayCounts
{
    int learnerCount = 0;
    int signupCount = 0;
    int freeCount = 0;
    bool operator==(const DayCounts &) const = default;
};
DayCounts dayCounts(const QList<ScheduleItem> &events, const QDate &day);
} // namespace calendar_grid
