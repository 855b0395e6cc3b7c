/*
 * Turns the month answer into typed values and works out what the month grid needs from dates and
 * lessons. fromJson() builds a complete answer or throws, so its caller can apply the result in
 * one go. The grid functions keep no state: weeksCount() rests on weekNumber(), which falls back
 * on numOfWeeks() for the first days of some years.
 */
#include "src/schedule/calendar/calendar_month.h"

#include "src/classes/classes.h"
#include "src/classes/json_kit.h"
#include "toolkit/http/service_error.h"

#include <QJsonArray>
#include <cmath>

CalendarMonthAnswer CalendarMonthAnswer::fromJson(const QJsonObject &json)
{
    CalendarMonthAnswer answer;
    const QJsonValue schedule = json.value(QStringLiteral("schedule"));
    // An absent or null schedule is an empty month; another value that is not a list throws.
    if (!schedule.isUndefined() && !schedule.isNull()) {
        if (!schedule.isArray())
            throw FormatException(QStringLiteral("schedule"), QStringLiteral("is not a list"));
        const QJsonArray list = schedule.toArray();
        answer.events.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!list.at(i).isObject())
                throw FormatException(QStringLiteral("schedule.%1").arg(i), QStringLiteral("is not an object"));
            try {
                answer.events.append(ScheduleItem::fromJson(list.at(i).toObject()));
            } catch (const FormatException &e) {
                // Puts the lesson's index in front of the path in the error, so the message tells
                // which lesson failed.
                throw e.under(QStringLiteral("schedule.%1").arg(i));
            }
        }
    }
    const QJsonValue duration = json.value(QStringLiteral("custom_duration"));
    if (!duration.isUndefined() && !(duration.isBool() && !duration.toBool())) {
        const std::optional<qint64> minutes = jsonkit::parseInt(jsonkit::valueText(duration));
        // Checked before narrowing to int: 2147483648 throws instead of wrapping round.
        if (!minutes || *minutes < INT_MIN || *minutes > INT_MAX)
            throw ServiceError::format(QStringLiteral("custom_duration is not a whole number"));
        answer.customDuration = int(*minutes);
    }
    // False and absent both mean none. Null is not a text, so it throws.
    const auto dayBound = [&json](const char *key) -> std::optional<QString> {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isBool() && !v.toBool())
            return std::nullopt;
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isString())
            throw FormatException(QLatin1String(key), QStringLiteral("is not a text"));
        return v.toString();
    };
    answer.customDayStart = dayBound("custom_day_start");
    answer.customDayEnd = dayBound("custom_day_end");
    return answer;
}

QList<ScheduleItem> dayEvents(const QList<ScheduleItem> &events, const QDate &date)
{
    QList<ScheduleItem> out;
    for (const ScheduleItem &e : events)
        if (e.scheduledStart.date() == date)
            out.append(e);
    return out;
}

namespace calendar_grid {

int firstDayOffset(const QDate &month) { return QDate(month.year(), month.month(), 1).dayOfWeek(); }

int numOfWeeks(int year)
{
    const QDate dec28(year, 12, 28);
    return int(std::ceil((dec28.dayOfYear() - dec28.dayOfWeek() + 10) / 7.0));
}

// Late December keeps counting up and is not moved to week 1 of the next year: 31 December 2024
// gives (366 − 2 + 10) / 7, so 53.
int weekNumber(const QDate &date)
{
    const int b = int(std::floor((date.dayOfYear() - date.dayOfWeek() + 10) / 7.0));
    return b < 1 ? numOfWeeks(date.year() - 1) : b;
}

int weeksCount(const QDate &month)
{
    const QDate first(month.year(), month.month(), 1);
    const QDate last(month.year(), month.month(), first.daysInMonth());
    const int a = weekNumber(first);
    const int b = weekNumber(last);
    // January 2023 starts on a Sunday: its first day falls back to the previous year's last week,
    // its last day is in week 5, so b < a and the rows are 5 + 1 = 6.
    return b < a ? b + 1 : b - a + 1;
}

// A width of 380 gives 379 / 7, so 54.
int cellWidth(qreal width) { return int(std::floor((width - 1) / 7)); }

// Counts lessons, not signups: three signups on one lesson add 1. The counts can overlap, as a
// private lesson without a student but with signups is in both signupCount and freeCount.
DayCounts dayCounts(const QList<ScheduleItem> &events, const QDate &day)
{
    DayCounts c;
    for (const ScheduleItem &e : events) {
        if (e.scheduledStart.date() != day)
            continue;
        if (e.student && !e.isPrivate)
            ++c.learnerCount;
        if (!e.student && e.signupsCount > 0)
            ++c.signupCount;
        if ((!e.student && e.signupsCount <= 0) || e.isPrivate)
            ++c.freeCount;
    }
    return c;
}

} // namespace calendar_grid
