// Opening the lesson dialogs from the calendar's day views: create, edit or view by the lesson.
#pragma once

#include "src/classes/schedule_records.h"

#include <QDateTime>
#include <functional>
#include <optional>

class QWidget;

// The staff calendar's change callbacks, handed down to the dialogs.
struct CalendarCallbacks
{
    std::function<void()> onEventCreated;
    std::function<void()> onEventUpdated;
    std::function<void()> onEventDeleted;
    std::function<void()> onEventCanceled;
    std::function<void()> onSignupApproved;
};

namespace event_dialogs {
// The edit dialog serves a future lesson without learner and sign-ups; every other lesson
// opens the view dialog.
bool opensEditDialog(const ScheduleItem &lesson, const QDateTime &now);

// "Создать занятие" at `start` for `driver` (none: the empty column); a tap beside closes it.
void openCreate(QWidget *context, const QDateTime &start, const std::optional<ScheduleUser> &driver,
                std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents, const CalendarCallbacks &callbacks);
// The edit or view dialog of `lesson`; a tap beside does not close it.
void openLesson(QWidget *context, const ScheduleItem &lesson, std::optional<int> customDuration,
                const QList<ScheduleItem> &dayEvents, const CalendarCallbacks &callbacks);
} // namespace event_dialogs
