// The bar above the staff calendar's day: the date, its lesson count, the zoom and view switches.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/shared/wide_layout.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class AppSegmentedControl;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class TextLabel;

class CalendarTitle : public QWidget
{
    Q_OBJECT
public:
    CalendarTitle(int viewMode, const QDateTime &selectedDate, const QList<ScheduleItem> &events,
                  std::function<void(int)> onViewModeChanged, std::function<void(int)> onZoomChanged,
                  QWidget *parent = nullptr);

    // New values from the calendar; the two switches keep their own selection.
    void update(int viewMode, const QDateTime &selectedDate, const QList<ScheduleItem> &events, int windowWidth);

    QString dateText() const;
    QString countText() const; // empty for a day without lessons
    bool hasLeftLine() const { return wide_layout::atLeast(m_windowWidth); }
    // Where the zoom control is (or is moving to): shown only in the time line above 700.
    bool zoomShown() const { return m_zoomShown; }
    AppSegmentedControl *zoomControl() const { return m_zoom; }
    AppSegmentedControl *viewSwitch() const { return m_view; }
    QWidget *zoomHolder() const { return m_zoomHolder; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setZoomShown(bool shown, bool animate);

    int m_viewMode;
    QDateTime m_selectedDate;
    QList<ScheduleItem> m_events;
    std::function<void(int)> m_onViewModeChanged;
    std::function<void(int)> m_onZoomChanged;
    int m_windowWidth = 0;
    TextLabel *m_date;
    TextLabel *m_count;
    QWidget *m_controls;
    QWidget *m_zoomHolder;
    AppSegmentedControl *m_zoom;
    AppSegmentedControl *m_view;
    QGraphicsOpacityEffect *m_zoomOpacity;
    QVariantAnimation *m_widthAnimation;
    QVariantAnimation *m_fadeAnimation;
    bool m_zoomShown = false;
    bool m_zoomPlaced = false;
};
