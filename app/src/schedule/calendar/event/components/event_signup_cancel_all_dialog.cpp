/*
 * Rejects the applications of a lesson in one request, after a confirmation. It differs from the
 * approving dialog in its texts, its red button and its path; submitting, errors and closing come
 * from EventSignupDialog.
 */
#include "src/schedule/calendar/event/components/event_signup_cancel_all_dialog.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/primary_button.h"

EventSignupCancelAllDialog::EventSignupCancelAllDialog(const ScheduleItem &event, std::function<void()> onSignupsCanceled,
                                                       QWidget *parent)
    : EventSignupDialog(event, std::move(onSignupsCanceled), parent)
{
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Отклонить все");
    options.height = 48;
    // Read as alpha, red, green, blue: FF is fully opaque, then EF, 53 and 50. The alpha byte
    // counts with fromRgba, so 00 there would make the colour transparent.
    options.color = QColor::fromRgba(0xFFEF5350);
    options.textColor = Qt::white;
    auto *button = new PrimaryButton([this] { submit(); }, options);
    button->setObjectName(QStringLiteral("cancelAllSignups"));
    // Fixed text without user data, so nothing needs escaping for the rich text label.
    buildContent(QStringLiteral("Чтобы изменить занятие с активными заявками от учеников, необходимо сначала отклонить все заявки."),
                 QStringLiteral("Заявки будут отклонены и все подавшие их будут уведомлены автоматическим сообщением"),
                 button);
}

OverlayRoute *EventSignupCancelAllDialog::open(QWidget *context, const ScheduleItem &event,
                                               std::function<void()> onSignupsCanceled)
{
    return show(context, QStringLiteral("Отменить все заявки"),
                new EventSignupCancelAllDialog(event, std::move(onSignupsCanceled)));
}

QString EventSignupCancelAllDialog::path() const
{
    // Names the lesson but no single application.
    return servicePath({endpoint::schedule, m_event.id, "signups/cancel_all"});
}
