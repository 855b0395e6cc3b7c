/*
 * Supplies the shared parts of the lesson action dialogs: a text column, the framed overlay, the
 * POST and the error display. A caller fills a DialogColumn, hands it to openDialog() with a
 * button, and sends its request through postAction(). The answer comes back as an optional text,
 * where nothing means success, and showError() takes that same value to fill or hide the error
 * box.
 */
#include "src/schedule/calendar/event/buttons/event_action_dialog.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QVBoxLayout>

namespace event_actions {

DialogColumn::DialogColumn(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
}

QWidget *DialogColumn::addText(const QString &text, int size)
{
    // The colour goes in as a function, so it is looked up in the theme when called instead of
    // being fixed here.
    auto *label = new TextLabel(text, fonts::text(size), [] { return Theme::instance()->colors().text; }, this);
    label->setWordWrap(true);
    m_layout->addWidget(label);
    return label;
}

QWidget *DialogColumn::addCaption(const QString &text)
{
    auto *label = new TextLabel(text, fonts::text(14), [] { return Theme::instance()->colors().textMuted; }, this);
    m_layout->addWidget(label);
    return label;
}

void DialogColumn::addWidget(QWidget *widget) { m_layout->addWidget(widget); }

ErrorContainer *DialogColumn::addErrorBox()
{
    auto *box = new ErrorContainer(QString(), false, {}, this);
    box->setObjectName(QStringLiteral("actionError"));
    box->hide();
    m_layout->addWidget(box);
    return box;
}

OverlayRoute *openDialog(QWidget *context, const QString &title, int width, QWidget *content, PrimaryButton *button)
{
    auto *frame = new DialogFrame;
    frame->setTitle(new AlertTitle(title));
    frame->setContent(content, QMargins(20, 20, 20, 20), width);
    frame->setActions({button}, true);
    OverlayRouteOptions route;
    route.barrierColor = dialogBarrierColor();
    route.barrierDismissible = true;
    route.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return Overlay::of(context)->showDialog(frame, route);
}

QString refusal(const QJsonObject &answer)
{
    const QJsonValue e = answer.value(QStringLiteral("error"));
    // A missing, non-string or empty "error" falls back to the unknown text, so a refusal such as
    // {"error": ""} still carries a message.
    return e.isString() && !e.toString().isEmpty() ? e.toString() : error_texts::unknown;
}

void postAction(QObject *owner, qint64 eventId, const QString &action, const http::Body &body,
                std::function<std::optional<QString>(const QJsonObject &answer)> read,
                std::function<void(const std::optional<QString> &error)> done)
{
    // Shared between the handlers, which run after this function has returned: the answer or the
    // failure writes it, the last step reads it.
    auto outcome = std::make_shared<std::optional<QString>>();
    QPointer<QObject> self(owner);
    DioClient::get(owner)
        ->post(serviceUrl(servicePath({endpoint::schedule, eventId, PathPart::fixed(action)})),
               body)
        ->then(
            nullptr, [outcome, read](const http::Response &response) { *outcome = read(response.object()); },
            [outcome](const ServiceError &error) { *outcome = errorText(error, ErrorVariant::EventCreate); })
        ->finally(nullptr, [self, outcome, done] {
            if (self)
                done(*outcome);
        });
}

void showError(ErrorContainer *box, const std::optional<QString> &error)
{
    if (!box)
        return;
    // Without an error the message is cleared as well as hidden, so no old text remains in the
    // box.
    box->setMessage(error.value_or(QString()));
    box->setVisible(error.has_value());
}

} // namespace event_actions
