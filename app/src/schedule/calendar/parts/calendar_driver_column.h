// One instructor's column of the time line: the heading, the hour cells and the lesson boxes,
// all painted by the column itself (boxes and their shadows included).
#pragma once

#include "src/classes/schedule_records.h"
#include "src/schedule/calendar/parts/calendar_timeline_rules.h"
#include "src/shared/tap_area.h"

#include <QPixmap>
#include <QWidget>
#include <functional>

class CalendarDriverColumn : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        std::function<void(const QString &)> onHourClicked;
        std::function<void(const ScheduleItem &)> showEventModal;
        std::function<void()> onTitleTap;
    };

    CalendarDriverColumn(qreal width, qreal rowHeight, const QStringList &hours, const QString &name, bool isToday,
                         const QList<ScheduleItem> &events, int firstHour, Options options, QWidget *parent = nullptr);

    QString name() const { return m_name; }
    const QList<ScheduleItem> &events() const { return m_events; }
    // The box of lesson `index`, in the column's coordinates.
    QRectF boxRect(int index) const;
    QRectF hourRect(int row) const;
    // The highlighted row (today's current hour), or -1.
    int highlightedRow() const;
    // What a tap at `pos` does: a box's lesson, else an hour, else the heading.
    void tapAt(const QPointF &pos);
    void tapHour(const QString &label);
    QSize sizeHint() const override;

    // One line of text in a lesson box: its place, its text (cut with "…" where it does not fit)
    // and a right-hand part (the learner's lesson count).
    struct BoxLine
    {
        enum class Kind { Start, Learner, StartAndLearner, Note };
        Kind kind = Kind::Start;
        QRectF rect;
        QString text;
        QString right;
    };
    // The lines of lesson `index` as drawn: all that fit its box, the last cut with "…" when
    // more would not fit.
    QList<BoxLine> boxLines(int index) const;
    // The whole text of lesson `index`, shown as the box's tooltip.
    QString boxToolTip(int index) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintColumn(QPainter &p, const QRect &area);
    void paintBox(QPainter &p, const QRectF &box, const ScheduleItem &lesson, bool dark) const;
    QList<BoxLine> layoutLines(const QRectF &box, const ScheduleItem &lesson, qreal markWidth) const;

    qreal m_width;
    qreal m_rowHeight;
    QStringList m_hours;
    QString m_name;
    bool m_isToday;
    QList<ScheduleItem> m_events;
    int m_firstHour;
    Options m_options;
    QList<QRectF> m_boxes;
    QString m_currentHour;
    PressState m_press;
    QPixmap m_cache;
};

// The fixed hour column at the left of the time line.
class CalendarHourColumn : public QWidget
{
    Q_OBJECT
public:
    CalendarHourColumn(qreal rowHeight, const QStringList &hours, bool isToday, QWidget *parent = nullptr);
    int highlightedRow() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_rowHeight;
    QStringList m_hours;
    QString m_currentHour;
};
