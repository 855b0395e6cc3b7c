/*
 * Creates the calendar's lesson widgets for callers that deal only in QWidget pointers, so that
 * they need not include the concrete classes. Each widget is made without a parent being passed,
 * and the caller has to put it into a layout or otherwise own it.
 */
#include "src/schedule/events/schedule_event_slots.h"

#include "src/schedule/calendar/event/buttons/event_archive_switch.h"
#include "src/schedule/calendar/event/buttons/event_cancel_button.h"
#include "src/schedule/calendar/event/buttons/event_cancel_by_student_button.h"
#include "src/schedule/calendar/event/buttons/event_is_countable_switch.h"
#include "src/schedule/calendar/event/buttons/event_student_not_come_button.h"
#include "src/schedule/calendar/event/components/event_signups_block.h"
#include "src/schedule/calendar/event/components/event_signups_block_title.h"

namespace event_slots {

// Both switches get their own copy of onChanged, and the list order is the order shown: countable,
// then archive.
QList<QWidget *> switches(const ScheduleItem &event, std::function<void(const ScheduleItem &)> onChanged)
{
    return {new EventIsCountableSwitch(event, onChanged), new EventArchiveSwitch(event, onChanged)};
}

// Null for None, so the caller must check before adding a row.
QWidget *actionButton(event_rules::ActionRow row, const ScheduleItem &event, std::function<void()> onCanceled)
{
    switch (row) {
    case event_rules::ActionRow::StaffCancel: return new EventCancelButton(event, std::move(onCanceled));
    case event_rules::ActionRow::StudentNotCome: return new EventStudentNotComeButton(event, std::move(onCanceled));
    case event_rules::ActionRow::StudentCancel: return new EventCancelByStudentButton(event, std::move(onCanceled));
    case event_rules::ActionRow::None: break;
    }
    return nullptr;
}

QWidget *signupsTitle(const ScheduleItem &event, std::function<void()> onSignupsCanceled)
{
    return new EventSignupsBlockTitle(event, std::move(onSignupsCanceled));
}

QWidget *signupsBlock(bool inDialog, const ScheduleItem &event, std::function<void()> onSignupApproved)
{
    return new EventSignupsBlock(inDialog, event, std::move(onSignupApproved));
}

void updateSignupsBlock(QWidget *block, const ScheduleItem &event)
{
    // The block is held as a plain QWidget, hence the cast; null or a widget of another type is
    // left alone.
    if (auto *signups = qobject_cast<EventSignupsBlock *>(block))
        signups->setEvent(event);
}

} // namespace event_slots
