#include "src/schedule/calendar/event/modals/event_create_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/shared/error_container.h"
#include "toolkit/overlay.h"

#include <QPointer>

EventCreateModal::EventCreateModal(std::function<void()> onCreated, const QDateTime &startTime,
                                   const std::optional<ScheduleUser> &driver, std::optional<int> customDuration,
                                   const QList<ScheduleItem> &dayEvents, QWidget *parent)
    : EventForm(startTime, startTime.addSecs(qint64(customDuration.value_or(60)) * 60), driver, customDuration, dayEvents,
                std::nullopt, parent),
      m_onCreated(std::move(onCreated))
{
    m_errorBox = new ErrorContainer(QString(), false, {}, this);
    buildForm(QStringLiteral("Создать"), [this] { createEvent(); }, m_errorBox);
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
    // One request at a time, even for two presses before the button shows its progress.
    if (m_isLoading)
        return;
    m_error.reset();
    m_isLoading = true;
    build();
    QPointer<EventCreateModal> self(this);
    const std::function<void()> onCreated = m_onCreated;
    // No context: a dialog closed meanwhile still lets the calendar announce and reload.
    DioClient::get(this)
        ->post(serviceUrl(QStringLiteral("/api/mobile/v2/schedule/store")), body(true))
        ->then(
            nullptr,
            [self, onCreated](const http::Response &response) {
                const QJsonObject answer = response.object();
                if (answer.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
                    if (onCreated)
                        onCreated();
                    if (self)
                        if (OverlayRoute *route = OverlayRoute::of(self))
                            route->close();
                    return;
                }
                if (self)
                    self->m_error = refusal(answer);
            },
            [self](const ServiceError &error) {
                if (self)
                    self->m_error = errorText(error, ErrorVariant::EventCreate);
            })
        ->finally(nullptr, [self] {
            if (!self)
                return;
            self->m_isLoading = false;
            self->build();
        });
}
