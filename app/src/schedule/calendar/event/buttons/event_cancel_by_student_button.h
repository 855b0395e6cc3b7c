// "Отменить занятие" for the learner: his own lesson that has not started; the service decides
// whether the cancel is late.
#pragma once

#include "src/schedule/calendar/event/buttons/event_cancel_action.h"

class EventCancelByStudentButton : public EventCancelAction
{
    Q_OBJECT
public:
    EventCancelByStudentButton(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent = nullptr);

    // "Отмена занятия", 420 wide, with the warning on late cancels.
    OverlayRoute *openCancelDialog();

protected:
    http::Body requestBody() const override { return {}; }
};
