// The selected day as a time line: the fixed hour column and the instructors' columns beside it,
// scrolled sideways under an always-visible bar at the top.
#pragma once

#include "src/schedule/calendar/event/event_dialogs.h"
#include "src/schedule/calendar/parts/calendar_timeline_rules.h"

#include <QDateTime>
#include <QWidget>
#include <optional>

class CalendarDriverColumn;
class CalendarHourColumn;
class QScrollArea;
class QScrollBar;

// A picture of one day, fixed at construction: there are no setters, so another date, zoom, width
// or list of lessons needs a new object.
class CalendarTimeline : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kScrollBarThickness = 36;

    CalendarTimeline(qreal width, const QDateTime &selectedDate, const QList<ScheduleItem> &events,
                     std::optional<int> customDuration, const QString &customDayStart, const QString &customDayEnd,
                     CalendarCallbacks callbacks, int zoomIndex, QWidget *parent = nullptr);

    // `driver` is the instructor of the tapped column, or nullopt for the column without one.
    void onHourClicked(const QString &hour, const std::optional<ScheduleUser> &driver);
    void showEventModal(const ScheduleItem &lesson);

    CalendarTimelineType type() const { return m_type; }
    // Holds every group, also those that get no column, so it can be longer than columns().
    const QList<QList<ScheduleItem>> &drivingRangeValues() const { return m_drivingRangeValues; }
    const timeline::HourWindow &hourWindow() const { return m_window; }
    qreal rowHeight() const { return m_rowHeight; }
    qreal columnWidth() const { return m_columnWidth; }
    // For the admin type the column without an instructor comes last, after at most 99 others; the
    // other types have exactly one column.
    QList<CalendarDriverColumn *> columns() const { return m_columns; }
    CalendarHourColumn *hourColumn() const { return m_hourColumn; }
    // The visible bar on top, not the scroll area's own hidden one.
    QScrollBar *scrollBar() const { return m_bar; }
    QScrollArea *scrollArea() const { return m_area; }

private:
    qreal m_width;
    QDateTime m_selectedDate;
    QList<ScheduleItem> m_events;
    std::optional<int> m_customDuration;
    QString m_customDayStart;
    QString m_customDayEnd;
    CalendarCallbacks m_callbacks;
    int m_zoomIndex;
    CalendarTimelineType m_type;
    QList<QList<ScheduleItem>> m_drivingRangeValues;
    timeline::HourWindow m_window;
    // This default and the next are replaced in the constructor before any column is built.
    qreal m_rowHeight = 44;
    qreal m_columnWidth = 100;
    CalendarHourColumn *m_hourColumn = nullptr;
    QList<CalendarDriverColumn *> m_columns;
    QScrollArea *m_area = nullptr;
    QScrollBar *m_bar = nullptr;
};
