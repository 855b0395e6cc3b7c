/*
 * Reports a missed lesson through the same cancel flow as the other EventCancelAction buttons: a
 * tap opens a confirmation, and the base receives the dialog's parts through setDialog. What sets
 * it apart is the flag in the request body and a loading state on the page's own button.
 */
#include "src/schedule/calendar/event/buttons/event_student_not_come_button.h"

#include "src/schedule/calendar/event/buttons/event_action_dialog.h"
#include "src/shared/primary_button.h"

#include <QJsonObject>
#include <QLayout>

EventStudentNotComeButton::EventStudentNotComeButton(const ScheduleItem &event, std::function<void()> onCanceled,
                                                     QWidget *parent)
    : EventCancelAction(event, std::move(onCanceled), parent)
{
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Ученик не пришел");
    options.color = event_actions::orange();
    options.textColor = event_actions::onOrange();
    auto *button = new PrimaryButton([this] { openStudentNotComeDialog(); }, options, this);
    button->setObjectName(QStringLiteral("eventStudentNotComeButton"));
    setButton(button);
    // Follows setButton because setAlignment affects just a widget the layout already holds; left
    // alignment keeps the button from being stretched across the row.
    layout()->setAlignment(button, Qt::AlignLeft);
}

OverlayRoute *EventStudentNotComeButton::openStudentNotComeDialog()
{
    auto *column = new event_actions::DialogColumn;
    column->addText(QStringLiteral("Ученик не явился на занятие (опоздание более 15 минут)"));
    ErrorContainer *errorBox = column->addErrorBox();
    PrimaryButton *confirm = makeConfirmButton(QStringLiteral("Подтвердить"), 42);
    OverlayRoute *dialog = event_actions::openDialog(this, QStringLiteral("Отметка о пропуске"), 280, column, confirm);
    setDialog(dialog, confirm, errorBox);
    return dialog;
}

http::Body EventStudentNotComeButton::requestBody() const
{
    // The flag marks the cancel as an absence.
    return QJsonObject{{QStringLiteral("is_student_not_come"), true}};
}

void EventStudentNotComeButton::build()
{
    // The page's button shows the loading state too, so progress stays visible once the dialog is
    // closed.
    button()->setIsLoading(m_isLoading);
    EventCancelAction::build();
}
