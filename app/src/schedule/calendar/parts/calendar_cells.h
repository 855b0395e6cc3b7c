// The month block of the staff calendar: the month switcher, weekday names and one cell per day.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/shared/tap_area.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

class DateChangeControl;
class QGridLayout;
class QVBoxLayout;

// One day: "сегодня", the number and the three lesson counts. Keys other than Enter and Space
// (the arrows) go on to the grid.
class CalendarCell : public TapArea
{
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    CalendarCell(qreal width, int learnerCount, int signupCount, int freeCount, const QDate &date,
                 std::function<void()> onTap, bool isSelected, QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    bool isSelected() const { return m_isSelected; }
    calendar_grid::DayCounts counts() const { return {m_learnerCount, m_signupCount, m_freeCount}; }
    bool isPast() const;
    bool isToday() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_learnerCount;
    int m_signupCount;
    int m_freeCount;
    QDate m_date;
    bool m_isSelected;
};

class CalendarCells : public QWidget
{
    Q_OBJECT
public:
    CalendarCells(qreal width, std::function<void(const QDateTime &)> onDateSelected, std::function<void()> fetch,
                  const QDateTime &selectedDate, const QList<ScheduleItem> &events, QWidget *parent = nullptr);

    // The holder hands new values down; the grid rebuilds its rows.
    void update(qreal width, const QDateTime &selectedDate, const QList<ScheduleItem> &events);

    int weeksCount() const { return calendar_grid::weeksCount(m_selectedDate.date()); }
    int cellWidth() const { return calendar_grid::cellWidth(m_width); }
    void dayChange(int day);
    void dateChange(const QDateTime &date);

    DateChangeControl *monthControl() const { return m_month; }
    QList<CalendarCell *> cells() const;
    CalendarCell *cell(int day) const;
    int rowCount() const { return m_rows; }

protected:
    // Arrows move the selected day as in a date picker (a day, a week), into the next or the
    // previous month too.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildRows();
    void moveSelection(int days);

    qreal m_width;
    std::function<void(const QDateTime &)> m_onDateSelected;
    std::function<void()> m_fetch;
    QDateTime m_selectedDate;
    QList<ScheduleItem> m_events;
    QVBoxLayout *m_layout;
    QWidget *m_monthHolder;
    DateChangeControl *m_month;
    QWidget *m_weekdays;
    QWidget *m_grid = nullptr;
    int m_rows = 0;
};
