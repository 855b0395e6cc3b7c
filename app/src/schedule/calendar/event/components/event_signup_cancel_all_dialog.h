// "Отменить все заявки": every application of the lesson is rejected and its learner told so.
#pragma once

#include "src/schedule/calendar/event/components/event_signup_dialog.h"

class EventSignupCancelAllDialog : public EventSignupDialog
{
    Q_OBJECT
public:
    EventSignupCancelAllDialog(const ScheduleItem &event, std::function<void()> onSignupsCanceled, QWidget *parent = nullptr);
    static OverlayRoute *open(QWidget *context, const ScheduleItem &event, std::function<void()> onSignupsCanceled);

protected:
    QString path() const override;
};
