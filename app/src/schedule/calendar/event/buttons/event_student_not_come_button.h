// "Ученик не пришел": on the lesson's day staff mark that the learner did not come.
#pragma once

#include "src/schedule/calendar/event/buttons/event_cancel_action.h"

class EventStudentNotComeButton : public EventCancelAction
{
    Q_OBJECT
public:
    EventStudentNotComeButton(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent = nullptr);

    // "Отметка о пропуске", 280 wide.
    OverlayRoute *openStudentNotComeDialog();

protected:
    http::Body requestBody() const override;
    void build() override;
};
