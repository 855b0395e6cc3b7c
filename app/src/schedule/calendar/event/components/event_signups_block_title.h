// The sign-ups heading: "N заявок от учеников" and the red "Отклонить все".
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>

class TextButton;

class EventSignupsBlockTitle : public QWidget
{
    Q_OBJECT
public:
    EventSignupsBlockTitle(const ScheduleItem &event, std::function<void()> onSignupsCanceled, QWidget *parent = nullptr);

    // "1 заявка от ученика", "3 заявки от учеников", "21 заявка от учеников".
    static QString titleText(qint64 signupsCount);
    QString text() const { return titleText(m_event.signupsCount); }
    TextButton *cancelAllButton() const { return m_cancelAll; }
    // Opens "Отменить все заявки".
    void openCancelAll();

private:
    ScheduleItem m_event;
    std::function<void()> m_onSignupsCanceled;
    TextButton *m_cancelAll;
};
