// "Создать занятие": the form of a new lesson, sent to the service when saved.
#pragma once

#include "src/schedule/calendar/event/modals/event_form.h"

// Adds to EventForm the request that creates a lesson and an error box of its own, refreshed in
// build().
class ErrorContainer;

class EventCreateModal : public EventForm
{
    Q_OBJECT
public:
    EventCreateModal(std::function<void()> onCreated, const QDateTime &startTime, const std::optional<ScheduleUser> &driver,
                     std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents, QWidget *parent = nullptr);

    QDateTime sheduledStart() const { return m_scheduledStart; }
    QDateTime sheduledEnd() const { return m_scheduledEnd; }
    void createEvent();
    QString errorShown() const override;

protected:
    void build() override;

private:
    // May be empty; createEvent tests it before calling.
    std::function<void()> m_onCreated;
    // Created in the constructor ahead of buildForm and build(), which use it without a null
    // check.
    ErrorContainer *m_errorBox;
};
