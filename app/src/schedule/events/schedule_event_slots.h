// The lesson's actions and sign-ups as the lesson page and the view dialog place them: the
// countable and archive switches, the cancel and no-show buttons, the sign-ups title and list.
// Each returns what to place, or nothing to place (an empty list, nullptr).
#pragma once

#include "src/classes/schedule_records.h"
#include "src/schedule/events/schedule_event_rules.h"

#include <QList>
#include <functional>

class QWidget;

namespace event_slots {

// The countable switch, then the archive switch, of a late-cancelled lesson (staff only; the
// block asks only then). `onChanged` gets the lesson the service answered with.
QList<QWidget *> switches(const ScheduleItem &event, std::function<void(const ScheduleItem &)> onChanged);

// The button of `row` (never ActionRow::None); it runs `onCanceled` after its request succeeded.
QWidget *actionButton(event_rules::ActionRow row, const ScheduleItem &event, std::function<void()> onCanceled);

// The sign-ups title with its "reject all"; asked only when the lesson has sign-ups.
QWidget *signupsTitle(const ScheduleItem &event, std::function<void()> onSignupsCanceled);

// The list of sign-ups; `inDialog` when it stands in the view dialog.
QWidget *signupsBlock(bool inDialog, const ScheduleItem &event, std::function<void()> onSignupApproved);
// Hands a rebuilt lesson to a block made by signupsBlock.
void updateSignupsBlock(QWidget *block, const ScheduleItem &event);

} // namespace event_slots
