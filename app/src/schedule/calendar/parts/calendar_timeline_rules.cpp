/*
 * Pure functions that turn a day's lessons into what the time line draws. Lessons are split into
 * instructor groups and a remainder, and hourWindow() picks the rows that cover the working day
 * and widens them for lessons outside it. Its row count feeds rowHeight(), and its first hour and
 * that height feed boxFor(), which places a lesson in its column. Nothing is kept between calls,
 * and lists that need sorting are taken or built as copies.
 */
#include "src/schedule/calendar/parts/calendar_timeline_rules.h"

#include "src/classes/classes.h"
#include "src/shared/readable_text.h"
#include "src/shared/wide_layout.h"

#include <algorithm>
#include <cmath>

QString toString(CalendarTimelineType type)
{
    switch (type) {
    case CalendarTimelineType::student: return QStringLiteral("CalendarTimelineType.student");
    case CalendarTimelineType::driver: return QStringLiteral("CalendarTimelineType.driver");
    case CalendarTimelineType::empty: return QStringLiteral("CalendarTimelineType.empty");
    case CalendarTimelineType::admin: return QStringLiteral("CalendarTimelineType.admin");
    }
    return QString();
}

CalendarTimelineType timelineTypeFor(int level)
{
    // Negative levels give the empty type, and everything from 2 up is admin.
    if (level < 0)
        return CalendarTimelineType::empty;
    if (level == 0)
        return CalendarTimelineType::student;
    if (level == 1)
        return CalendarTimelineType::driver;
    return CalendarTimelineType::admin;
}

namespace timeline {

namespace {
bool byStart(const ScheduleItem &a, const ScheduleItem &b) { return a.scheduledStart < b.scheduledStart; }

// Reads the part before the colon, or the whole text without one: "09:30" and "9" both give 9.
// Empty or non-numeric text gives nullopt, so callers can choose a default.
std::optional<int> hourOf(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int h = (colon < 0 ? text : text.left(colon)).toInt(&ok);
    return ok ? std::optional<int>(h) : std::nullopt;
}

// Minutes since the day's midnight on the wall clock, counting later dates as whole days.
int wallMinutes(const QDateTime &t, const QDate &day)
{
    // For 01:30 on the day after `day` this is 1440 + 90 = 1530.
    return int(day.daysTo(t.date())) * 1440 + t.time().hour() * 60 + t.time().minute();
}
} // namespace

QList<QList<ScheduleItem>> driverGroups(QList<ScheduleItem> events)
{
    // Must come before the sort, whose comparison dereferences the driver.
    events.removeIf([](const ScheduleItem &e) { return !e.driver; });
    // Code units, not a language's collation.
    std::stable_sort(events.begin(), events.end(), [](const ScheduleItem &a, const ScheduleItem &b) {
        return QString::compare(a.driver->name, b.driver->name, Qt::CaseSensitive) < 0;
    });
    const auto grouped = groupBy(events, [](const ScheduleItem &e) { return e.driver->id; });
    QList<QList<ScheduleItem>> out;
    out.reserve(grouped.size());
    for (const auto &entry : grouped) {
        QList<ScheduleItem> group = entry.second;
        // The sort by name ignored the time, so each group is put in order of start here.
        std::stable_sort(group.begin(), group.end(), byStart);
        out.append(group);
    }
    return out;
}

QList<ScheduleItem> withoutDriver(const QList<ScheduleItem> &events)
{
    QList<ScheduleItem> out;
    for (const ScheduleItem &e : events)
        if (!e.driver)
            out.append(e);
    std::stable_sort(out.begin(), out.end(), byStart);
    return out;
}

HourWindow hourWindow(QList<ScheduleItem> events, const QString &dayStart, const QString &dayEnd)
{
    int first = hourOf(dayStart).value_or(8);
    int last = hourOf(dayEnd).value_or(20);
    std::stable_sort(events.begin(), events.end(), byStart);
    if (!events.isEmpty()) {
        const ScheduleItem &earliest = events.first();
        if (earliest.scheduledStart.time().hour() < first)
            first = earliest.scheduledStart.time().hour();
        const ScheduleItem &latest = events.last();
        // An end on a later date counts a day on, also across a month's or a year's end.
        int endHour = latest.scheduledEnd.time().hour();
        if (latest.scheduledEnd.date() > latest.scheduledStart.date())
            endHour += 24;
        // An end in the closing hour still needs a row for its minutes, hence >= and not >. With
        // last at 20, an end at 20:30 gives 21 and one at 20:00 leaves 20; 01:30 on the next day
        // counts as 25 and gives 26.
        if (endHour >= last)
            last = endHour + (latest.scheduledEnd.time().minute() > 0 ? 1 : 0);
    }
    int startMin = first * 60;
    int endMin = last * 60;
    // A closing hour before the opening one means a day across midnight: 22 to 6 becomes 22 to 30,
    // which is 8 rows.
    if (endMin < startMin)
        endMin += 24 * 60;
    const int rows = qMax(1, (endMin - startMin + 59) / 60);
    HourWindow w;
    int t = startMin;
    for (int i = 0; i < rows; ++i) {
        // Wraps hours past midnight back into the day, so minute 1500 is labelled "01:00". The
        // second modulo keeps a negative start in range too.
        const int clock = ((t % 1440) + 1440) % 1440;
        w.hours << QStringLiteral("%1:%2").arg(clock / 60, 2, 10, QLatin1Char('0')).arg(clock % 60, 2, 10, QLatin1Char('0'));
        t += clock % 60 == 0 ? 60 : 60 - clock % 60;
    }
    w.firstHour = hourOf(w.hours.first()).value_or(8);
    return w;
}

qreal rowHeight(int windowWidth, int windowHeight, int rows)
{
    if (!wide_layout::atLeast(windowWidth))
        return 44;
    // A window 720 high with 12 rows gives (720 - 216) / 12 = 42.
    return qMax(kMinRowHeight, (windowHeight - 160 - 56) / qreal(qMax(1, rows)));
}

qreal minColumnWidth(int windowWidth, int zoomIndex)
{
    if (!wide_layout::atLeast(windowWidth))
        return 94;
    return zoomIndex == 1 ? 160 : 100;
}

qreal columnWidth(qreal width, int columns, qreal minimum)
{
    // Where the minimum wins, the columns outgrow the width and the row scrolls: 860 wide with 10
    // columns would give 80, so a minimum of 100 applies.
    return qMax((width - kHourColumnWidth) / qMax(1, columns), minimum);
}

int lengthMinutes(const ScheduleItem &lesson)
{
    // Both times are measured from the start's date, so 23:30 to 00:30 is 1470 - 1410 = 60.
    const QDate day = lesson.scheduledStart.date();
    return qMax(0, wallMinutes(lesson.scheduledEnd, day) - wallMinutes(lesson.scheduledStart, day));
}

Box boxFor(const ScheduleItem &lesson, int firstHour, qreal rowHeight)
{
    // The formulas' own order, in double precision: a start on the full hour adds nothing and a
    // length of 0 gives 0 (never a division by a zero minute).
    const auto part = [rowHeight](int minutes) -> qreal {
        if (minutes <= 0)
            return 0;
        return std::floor(rowHeight / 100.0 * (100.0 / (60.0 / double(minutes))));
    };
    Box b;
    const int startMinute = lesson.scheduledStart.time().minute();
    // With first hour 8 and rows of 44, a lesson from 09:20 to 10:10 has its top at 42 + 44 + 14 =
    // 100 and a height of 36; the minute parts are rounded down.
    b.top = kHeadingHeight + (lesson.scheduledStart.time().hour() - firstHour) * rowHeight + part(startMinute);
    b.height = part(lengthMinutes(lesson));
    return b;
}

QColor lessonColor(const ScheduleItem &lesson, bool dark)
{
    // The order decides: a late-cancelled private lesson is red, and a private one with a learner
    // keeps the private colour. The last colour is left for lessons with signups but no learner
    // set.
    if (lesson.isLateCanceled || lesson.isStudentNotCome)
        return QColor::fromRgba(0xFFF44336);
    if (lesson.isPrivate)
        return QColor::fromRgba(0xFF0098B8);
    if (lesson.student)
        return QColor::fromRgba(0xFF66BB6A);
    if (lesson.signupsCount < 1)
        return dark ? QColor::fromRgba(0xFF2F2C32) : QColor(Qt::white);
    return QColor::fromRgba(0xFFFFB74D);
}

QColor boxInk(const QColor &fill, const QColor &wanted)
{
    if (contrastOn(wanted, fill) >= 4.5)
        return wanted;
    const QColor nearBlack = QColor::fromRgba(0xDD000000);
    return contrastOn(nearBlack, fill) >= contrastOn(Qt::white, fill) ? nearBlack : QColor(Qt::white);
}

QString currentHourLabel(const QDate &day, const QDateTime &now)
{
    if (day != now.date())
        return QString();
    // Same form as the labels of hourWindow(), which start on full hours, so the two can be
    // compared as text.
    return QStringLiteral("%1:00").arg(now.time().hour(), 2, 10, QLatin1Char('0'));
}

} // namespace timeline
