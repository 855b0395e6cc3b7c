/*
 * Runs the cancel request for the buttons built on it and keeps the open dialog in step with it. A
 * subclass supplies the body and the confirm condition, makes its confirm button here and
 * registers the dialog with setDialog(). Each state change is followed by build(), which copies
 * the loading flag and error into whatever dialog widgets still exist.
 */
#include "src/schedule/calendar/event/buttons/event_cancel_action.h"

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
    // Brings a newly opened dialog up to date at once, including an error or a loading state left
    // from an earlier one.
    build();
}

PrimaryButton *EventCancelAction::makeConfirmButton(const QString &title, int height)
{
    PrimaryButtonOptions options;
    options.title = title;
    options.height = height;
    options.color = event_actions::orange();
    options.textColor = event_actions::onOrange();
    // The button is made without a parent and goes into the dialog, so it may outlive this widget;
    // a press then does nothing.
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
    // Checked here too, because cancelEvent() is public and can be called without the button.
    if (m_isLoading || !canConfirm())
        return;
    m_isLoading = true;
    m_error.reset();
    build();
    QPointer<EventCancelAction> self(this);
    // Copied out of the member so the answer handler can still run it after this widget is gone.
    const std::function<void()> onCanceled = m_onCanceled;
    event_actions::postAction(
        this, m_event.id, QStringLiteral("cancel"), requestBody(),
        [self, onCanceled](const QJsonObject &answer) -> std::optional<QString> {
            // A refusal says why rather than leaving the dialog silent.
            if (answer.value(QStringLiteral("status")).toString() != QLatin1String("success"))
                return event_actions::refusal(answer);
            if (self && self->m_dialog)
                self->m_dialog->close();
            if (onCanceled)
                onCanceled();
            return std::nullopt;
        },
        [this](const std::optional<QString> &error) {
            m_error = error;
            m_isLoading = false;
            build();
        });
}
