// "Просмотр занятия": one lesson in a dialog, with its actions and sign-ups, over the calendar or
// the home page.
#pragma once

#include "src/classes/schedule_records.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class OverlayRoute;
class Router;
class ScheduleEventDisplay;

class EventShowModal : public QWidget
{
    Q_OBJECT
public:
    // `onSignupApproved` is taken and never called: sign-up outcomes go to the lesson page.
    EventShowModal(std::function<void()> onUpdated, std::function<void()> onCanceled,
                   std::function<void()> onSignupApproved, const ScheduleItem &event, bool showOpenButton,
                   QWidget *parent = nullptr);

    // Opens the dialog at the top centre of `context`'s window; a tap beside closes it only when
    // `barrierDismissible` (the home page).
    static OverlayRoute *open(QWidget *context, std::function<void()> onUpdated, std::function<void()> onCanceled,
                              std::function<void()> onSignupApproved, const ScheduleItem &event, bool showOpenButton,
                              bool barrierDismissible);

    const ScheduleItem &event() const { return m_event; }
    bool showOpenButton() const { return m_showOpenButton; }
    ScheduleEventDisplay *display() const { return m_display; }

    // The open-in-page button: the dialog closes, then the lesson page opens.
    void openPage();

private:
    // The sign-up outcomes: notice, close, then the lesson page.
    void signupDecided(const QString &notice);

    std::function<void()> m_onUpdated;
    std::function<void()> m_onCanceled;
    std::function<void()> m_onSignupApproved;
    ScheduleItem m_event;
    bool m_showOpenButton;
    QPointer<Router> m_router;
    ScheduleEventDisplay *m_display;
};
