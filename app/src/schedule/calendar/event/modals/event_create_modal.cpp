/*
 * Sets up the lesson form for a new lesson and sends it to the schedule's store path. Without a
 * custom duration the lesson lasts 60 minutes, so a 10:00 start ends at 11:00. Success calls
 * onCreated, then closes the dialog.
 */
#include "src/schedule/calendar/event/modals/event_create_modal.h"

#include "src/shared/error_container.h"
#include "src/classes/service_path.h"
#include "toolkit/overlay.h"


EventCreateModal::EventCreateModal(std::function<void()> onCreated, const QDateTime &startTime,
                                   const std::optional<ScheduleUser> &driver, std::optional<int> customDuration,
                                   const QList<ScheduleItem> &dayEvents, QWidget *parent)
    : EventForm(startTime, startTime.addSecs(qint64(customDuration.value_or(60)) * 60), driver, customDuration, dayEvents,
                std::nullopt, parent),
      m_onCreated(std::move(onCreated))
{
    m_errorBox = new ErrorContainer(QString(), false, {}, this);
    buildForm(QStringLiteral("Создать"), [this] { createEvent(); }, m_errorBox);
    // Chosen before checkEvent and the first build, so both see it. An instructor with no car list
    // or an empty one leaves the car unset.
    if (m_driver && m_driver->cars && !m_driver->cars->isEmpty())
        m_car = m_driver->cars->first();
    checkEvent();
    build();
}

QString EventCreateModal::errorShown() const { return m_error.value_or(QString()); }

void EventCreateModal::build()
{
    m_errorBox->setVisible(m_error.has_value());
    if (m_error)
        m_errorBox->setMessage(*m_error);
    EventForm::build();
}

void EventCreateModal::createEvent()
{
    // Copied out so the answer can still be reported when the form is gone and `form` is null.
    const std::function<void()> onCreated = m_onCreated;
    send(servicePath({endpoint::schedule, "store"}), body(true), ErrorVariant::EventCreate, [onCreated](EventForm *form) {
        if (onCreated)
            onCreated();
        if (form)
            if (OverlayRoute *route = OverlayRoute::of(form))
                route->close();
    });
}
