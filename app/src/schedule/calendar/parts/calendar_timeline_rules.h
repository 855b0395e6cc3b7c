// The time line's rules without widgets: instructor groups, the hour window, sizes, boxes, colours.
#pragma once

#include "src/classes/schedule_records.h"

#include <QColor>
#include <QDate>
#include <QStringList>

enum class CalendarTimelineType { student, driver, empty, admin };
// "CalendarTimelineType.driver"
QString toString(CalendarTimelineType type);
CalendarTimelineType timelineTypeFor(int permissionLevel);

namespace timeline {

constexpr int kHourColumnWidth = 60;
constexpr int kHeadingHeight = 42;
constexpr qreal kHourHeadingHeight = 41.5;
constexpr int kMaxDriverColumns = 99;
constexpr qreal kMinRowHeight = 20;

// The day's lessons by instructor: sorted by name (code units), grouped by id in order of first
// appearance, each group by start. Lessons without an instructor are left out here.
QList<QList<ScheduleItem>> driverGroups(QList<ScheduleItem> events);
// Lessons without an instructor (drawn in the empty column of staff above level 1).
QList<ScheduleItem> withoutDriver(const QList<ScheduleItem> &events);

struct HourWindow
{
    QStringList hours; // "HH:mm", top to bottom
    int firstHour = 8;
    int rows() const { return int(hours.size()); }
};
// The hour rows for the working day widened by the day's first and last-starting lessons.
// Wall-clock arithmetic, so a daylight-saving change adds or drops no row; at least one row.
HourWindow hourWindow(QList<ScheduleItem> events, const QString &dayStart, const QString &dayEnd);

// (H − 216) / rows from 700 wide, else 44; never below kMinRowHeight.
qreal rowHeight(int windowWidth, int windowHeight, int rows);
qreal minColumnWidth(int windowWidth, int zoomIndex);
// Every group counts, also those beyond the 99 that get columns.
qreal columnWidth(qreal width, int columns, qreal minimum);

struct Box
{
    qreal top = 0;
    qreal height = 0;
};
// Wall-clock minutes from start to end (a day added per later date); 0 when the end comes first.
int lengthMinutes(const ScheduleItem &lesson);
Box boxFor(const ScheduleItem &lesson, int firstHour, qreal rowHeight);

// The lesson colour table of the day views.
QColor lessonColor(const ScheduleItem &lesson, bool dark);
// The ink of a text or mark on a box of colour `fill`: `wanted` where it reads there (4.5:1),
// else near-black or white, whichever reads better (white stays on the dark empty box).
QColor boxInk(const QColor &fill, const QColor &wanted);
// The label of the current hour when `day` is today ("09:00"), else empty.
QString currentHourLabel(const QDate &day, const QDateTime &now);

} // namespace timeline
