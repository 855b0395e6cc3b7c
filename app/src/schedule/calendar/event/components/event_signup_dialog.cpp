/*
 * Lays out a sign-up decision dialog, places it on the overlay and posts the decision. A subclass
 * calls buildContent() in its constructor and supplies path(); its button calls submit(). The
 * outcome is kept in m_isSubmitting and m_error, which build() copies to the button and the error
 * box.
 */
#include "src/schedule/calendar/event/components/event_signup_dialog.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 320;
}

EventSignupDialog::EventSignupDialog(const ScheduleItem &event, std::function<void()> onDone, QWidget *parent)
    : QWidget(parent), m_event(event), m_onDone(std::move(onDone))
{
}

// Has to run before submit(): build() uses m_button and m_errorBox unchecked, and both are null
// until set here.
void EventSignupDialog::buildContent(const QString &text, const QString &note, PrimaryButton *button)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SvgPicture(QStringLiteral("notify.svg"), QStringLiteral("notify-dark.svg"), kWidth, this), 0,
                      Qt::AlignHCenter);
    auto *main = new TextLabel(text, fonts::text(16), [] { return Theme::instance()->colors().text; }, this);
    main->setObjectName(QStringLiteral("signupDialogText"));
    // Makes callers responsible for escaping user data in `text`.
    main->setTextFormat(Qt::RichText);
    main->setWordWrap(true);
    column->addWidget(main);
    column->addSpacing(6); // the empty line between the two texts
    auto *small = new TextLabel(note, fonts::text(15), [] { return Theme::instance()->colors().textMuted; }, this);
    small->setWordWrap(true);
    column->addWidget(small);
    m_errorBox = new ErrorContainer(QString(), false, {}, this);
    m_errorBox->setObjectName(QStringLiteral("signupError"));
    m_errorBox->hide();
    column->addWidget(m_errorBox);
    column->addSpacing(10);
    m_button = button;
    // The button arrives without a parent; from here on the dialog owns it.
    button->setParent(this);
    column->addWidget(button);
}

OverlayRoute *EventSignupDialog::show(QWidget *context, const QString &title, EventSignupDialog *dialog)
{
    auto *frame = new DialogFrame;
    frame->setTitle(new AlertTitle(title));
    frame->setContent(dialog, QMargins(20, 20, 20, 20), kWidth);
    OverlayRouteOptions route;
    route.barrierColor = dialogBarrierColor();
    route.barrierDismissible = true;
    route.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return Overlay::of(context)->showDialog(frame, route);
}

void EventSignupDialog::build()
{
    m_button->setIsLoading(m_isSubmitting);
    m_errorBox->setMessage(m_error.value_or(QString()));
    m_errorBox->setVisible(m_error.has_value());
}

void EventSignupDialog::submit()
{
    if (m_isSubmitting)
        return;
    m_isSubmitting = true;
    m_error.reset();
    build();
    // The handlers are registered with nullptr as context and may run after the dialog is gone, so
    // they hold a guarded pointer and their own copy of the callback.
    QPointer<EventSignupDialog> self(this);
    const std::function<void()> onDone = m_onDone;
    DioClient::get(this)
        ->post(serviceUrl(path()))
        ->then(
            nullptr,
            [self, onDone](const http::Response &response) {
                // Only a "status" other than "success" is read: it is a refusal, not an acceptance.
                const QJsonValue status = response.data.toObject().value(QStringLiteral("status"));
                // A missing or null status counts as success. "error" is a refusal, and so is a
                // number such as 1, because toString() gives an empty string for it.
                if (!status.isUndefined() && !status.isNull() && status.toString() != QLatin1String("success")) {
                    const QJsonValue text = response.data.toObject().value(QStringLiteral("error"));
                    // Falls back to the general text when the error is missing, not a string or
                    // empty.
                    if (self)
                        self->m_error = text.isString() && !text.toString().isEmpty() ? text.toString() : error_texts::unknown;
                    return;
                }
                // The dialog closes before the callback runs; a dialog already gone skips this
                // step, but the callback is still called.
                if (self)
                    if (OverlayRoute *route = OverlayRoute::of(self))
                        route->close();
                if (onDone)
                    onDone();
            },
            [self](const ServiceError &error) {
                if (self)
                    self->m_error = errorText(error, ErrorVariant::EventEdit);
            })
        ->finally(nullptr, [self] {
            if (!self)
                return;
            // Runs after success, refusal and failure alike, so the button becomes usable again
            // and an error set above is shown.
            self->m_isSubmitting = false;
            self->build();
        });
}
