// The selected day as cards under the five parts of the day.
#pragma once

#include "src/schedule/calendar/event/event_dialogs.h"
#include "src/shared/tap_area.h"

#include <QWidget>
#include <optional>

// One lesson's card: time and instructor, status mark, learner and course place, title.
class CalendarListCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 74;
    CalendarListCard(const ScheduleItem &lesson, qreal width, std::function<void()> onTap, QWidget *parent = nullptr);
    const ScheduleItem &lesson() const { return m_lesson; }
    // The course place shown ("0/20"), empty when none.
    QString orderText() const;
    void tap();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ScheduleItem m_lesson;
    std::function<void()> m_onTap;
    PressState m_press;
};

class CalendarList : public QWidget
{
    Q_OBJECT
public:
    CalendarList(bool isLoading, qreal width, const QList<ScheduleItem> &events, CalendarCallbacks callbacks,
                 std::optional<int> customDuration, QWidget *parent = nullptr);

    static int cardsPerRow(qreal width);
    static qreal cardWidth(qreal width);

    void showEventModal(const ScheduleItem &lesson);
    // The parts shown, in order, and their cards.
    QStringList parts() const { return m_parts; }
    QList<CalendarListCard *> cards() const { return findChildren<CalendarListCard *>(); }

private:
    QList<ScheduleItem> m_events;
    CalendarCallbacks m_callbacks;
    std::optional<int> m_customDuration;
    QStringList m_parts;
};
