/*
 * Routes calendar actions to the lesson dialogs: a form for a new lesson, and for an existing one
 * either the edit or the view dialog. openLesson leaves that choice to opensEditDialog, which
 * takes the time as a parameter and so depends on nothing but its arguments. Each dialog gets its
 * own subset of CalendarCallbacks.
 */
#include "src/schedule/calendar/event/event_dialogs.h"

#include "src/schedule/calendar/event/modals/event_create_modal.h"
#include "src/schedule/calendar/event/modals/event_edit_modal.h"
#include "src/schedule/calendar/event/modals/event_show_modal.h"
#include "src/shared/dialogs.h"
#include "toolkit/fitting_scroll_area.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/clock.h"


namespace event_dialogs {

bool opensEditDialog(const ScheduleItem &lesson, const QDateTime &now)
{
    // The comparison is strict: a lesson starting at 10:00 no longer qualifies when now is 10:00.
    return !lesson.student && lesson.signupsCount == 0 && lesson.scheduledStart > now;
}

void openCreate(QWidget *context, const QDateTime &start, const std::optional<ScheduleUser> &driver,
                std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents, const CalendarCallbacks &callbacks)
{
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(new EventCreateModal(callbacks.onEventCreated, start, driver, customDuration, dayEvents));
    // The dialog's own fill shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, because widget() returns the form only once it is set, and Qt's
    // scroll area turns the form's background fill on at that point.
    scroll->widget()->setAutoFillBackground(false);
    VeloraDialogOptions options;
    options.animated = true;
    options.barrierDismissible = true;
    // Its fields appear as their lists load: growing downwards keeps each field under the pointer.
    options.keepTop = true;
    showVeloraDialog(scroll, context, QStringLiteral("Создать занятие"), options);
}

void openLesson(QWidget *context, const ScheduleItem &lesson, std::optional<int> customDuration,
                const QList<ScheduleItem> &dayEvents, const CalendarCallbacks &callbacks)
{
    if (opensEditDialog(lesson, Clock::now()))
        EventEditModal::open(context, callbacks.onEventUpdated, callbacks.onEventDeleted, lesson, customDuration, dayEvents);
    else
        EventShowModal::open(context, callbacks.onEventUpdated, callbacks.onEventCanceled, callbacks.onSignupApproved,
                             lesson, true, false);
}

} // namespace event_dialogs
