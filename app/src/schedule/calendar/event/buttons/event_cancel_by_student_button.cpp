/*
 * Offers the learner a full-size orange button whose tap opens a confirmation dialog with a notice
 * about late cancels. The dialog is put together here, then its route, confirm button and error
 * box go to the EventCancelAction base through setDialog. The request body is empty, so a cancel
 * from here carries no reason.
 */
#include "src/schedule/calendar/event/buttons/event_cancel_by_student_button.h"

#include "src/schedule/calendar/event/buttons/event_action_dialog.h"
#include "src/shared/primary_button.h"

namespace {
constexpr char32_t kEventBusy = 0xE615; // event_busy
}

EventCancelByStudentButton::EventCancelByStudentButton(const ScheduleItem &event, std::function<void()> onCanceled,
                                                       QWidget *parent)
    : EventCancelAction(event, std::move(onCanceled), parent)
{
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Отменить занятие");
    options.icon = Icons::rounded(kEventBusy);
    options.height = 48;
    options.color = event_actions::orange();
    options.textColor = event_actions::onOrange();
    // The lambda may hold a plain `this` because the button is a child of this widget and is
    // destroyed with it.
    auto *button = new PrimaryButton([this] { openCancelDialog(); }, options, this);
    button->setObjectName(QStringLiteral("eventCancelByStudentButton"));
    setButton(button);
}

OverlayRoute *EventCancelByStudentButton::openCancelDialog()
{
    auto *column = new event_actions::DialogColumn;
    column->addText(QStringLiteral("Вы отменяете занятие.\nОбратите внимание, что если срок бесплатной отмены, установленный "
                                   "вашей автошколой прошел, занятие может быть засчитано как проведенное."));
    ErrorContainer *errorBox = column->addErrorBox();
    PrimaryButton *confirm = makeConfirmButton(QStringLiteral("Подтвердить отмену"), 48);
    OverlayRoute *dialog = event_actions::openDialog(this, QStringLiteral("Отмена занятия"), 420, column, confirm);
    // Comes last because it needs the route that openDialog returns, along with the two widgets
    // made before it.
    setDialog(dialog, confirm, errorBox);
    return dialog;
}
