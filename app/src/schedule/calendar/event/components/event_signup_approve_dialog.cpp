/*
 * Confirms one learner's application for a lesson. The constructor prepares the texts and button
 * for the shared EventSignupDialog, open() puts the dialog on the overlay, and a tap runs the
 * base's submit(), which asks path() for the address.
 */
#include "src/schedule/calendar/event/components/event_signup_approve_dialog.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/shared/primary_button.h"

EventSignupApproveDialog::EventSignupApproveDialog(const ScheduleItem &event, const ScheduleSignup &signup,
                                                   std::function<void()> onSignupApproved, QWidget *parent)
    : EventSignupDialog(event, std::move(onSignupApproved), parent), m_signup(signup)
{
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Подтвердить");
    options.height = 42;
    // Made without a parent; buildContent adopts it.
    auto *button = new PrimaryButton([this] { submit(); }, options);
    button->setObjectName(QStringLiteral("approveSignup"));
    // The name goes into rich text, so it is escaped: "A<B" becomes "A&lt;B" and is shown as typed
    // instead of being read as markup.
    buildContent(QStringLiteral("Подтвердите выбор заявки пользователя <b>") + signup.student.name.toHtmlEscaped() +
                     QStringLiteral("</b>. Другие заявки будут автоматически отклонены."),
                 QStringLiteral("Выбранный ученик будет назначен на занятие и уведомлен об успешной записи "
                                "автоматическим сообщением"),
                 button);
}

OverlayRoute *EventSignupApproveDialog::open(QWidget *context, const ScheduleItem &event, const ScheduleSignup &signup,
                                             std::function<void()> onSignupApproved)
{
    return show(context, QStringLiteral("Принять заявку"),
                new EventSignupApproveDialog(event, signup, std::move(onSignupApproved)));
}

QString EventSignupApproveDialog::path() const
{
    // For lesson 12 and application 7 the parts after the endpoint are 12, signups and 7.
    return servicePath({endpoint::schedule, m_event.id, "signups", m_signup.id});
}
