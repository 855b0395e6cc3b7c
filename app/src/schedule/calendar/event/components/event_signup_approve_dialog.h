// "Принять заявку": the chosen learner is assigned to the lesson, the other applications rejected.
#pragma once

#include "src/schedule/calendar/event/components/event_signup_dialog.h"

class EventSignupApproveDialog : public EventSignupDialog
{
    Q_OBJECT
public:
    EventSignupApproveDialog(const ScheduleItem &event, const ScheduleSignup &signup, std::function<void()> onSignupApproved,
                             QWidget *parent = nullptr);
    static OverlayRoute *open(QWidget *context, const ScheduleItem &event, const ScheduleSignup &signup,
                              std::function<void()> onSignupApproved);
    const ScheduleSignup &signup() const { return m_signup; }

protected:
    QString path() const override;

private:
    ScheduleSignup m_signup;
};
