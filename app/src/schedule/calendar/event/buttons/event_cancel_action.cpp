#include "src/schedule/calendar/event/buttons/event_cancel_action.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/schedule/calendar/event/buttons/event_action_dialog.h"
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "toolkit/overlay.h"

#include <QVBoxLayout>

EventCancelAction::EventCancelAction(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent)
    : QWidget(parent), m_event(event), m_onCanceled(std::move(onCanceled))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void EventCancelAction::setButton(PrimaryButton *button)
{
    m_button = button;
    static_cast<QVBoxLayout *>(layout())->addWidget(button);
}

void EventCancelAction::setDialog(OverlayRoute *dialog, PrimaryButton *confirm, ErrorContainer *errorBox)
{
    m_dialog = dialog;
    m_confirm = confirm;
    m_errorBox = errorBox;
    build();
}

PrimaryButton *EventCancelAction::makeConfirmButton(const QString &title, int height)
{
    PrimaryButtonOptions options;
    options.title = title;
    options.height = height;
    options.color = event_actions::orange();
    options.textColor = event_actions::onOrange();
    QPointer<EventCancelAction> self(this);
    auto *button = new PrimaryButton([self] {
        if (self)
            self->cancelEvent();
    }, options);
    button->setObjectName(QStringLiteral("confirmCancel"));
    return button;
}

void EventCancelAction::build()
{
    if (m_confirm) {
        m_confirm->setIsLoading(m_isLoading);
        m_confirm->setIsEnabled(canConfirm());
    }
    event_actions::showError(m_errorBox, m_error);
}

void EventCancelAction::cancelEvent()
{
    if (m_isLoading || !canConfirm())
        return;
    m_isLoading = true;
    m_error.reset();
    build();
    QPointer<EventCancelAction> self(this);
    const std::function<void()> onCanceled = m_onCanceled;
    DioClient::get(this)
        ->post(serviceUrl(QStringLiteral("/api/mobile/v2/schedule/") + urlSegment(m_event.id) + QStringLiteral("/cancel")),
               requestBody())
        ->then(
            nullptr,
            [self, onCanceled](const http::Response &response) {
                const QJsonObject answer = response.object();
                if (answer.value(QStringLiteral("status")).toString() == QLatin1String("success")) {
                    if (self && self->m_dialog)
                        self->m_dialog->close();
                    if (onCanceled)
                        onCanceled();
                    return;
                }
                // A refusal says why rather than leaving the dialog silent.
                if (self)
                    self->m_error = event_actions::refusal(answer);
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
