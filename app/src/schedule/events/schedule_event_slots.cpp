#include "src/schedule/events/schedule_event_slots.h"

// The actions and sign-ups arrive with their own screens; until then nothing is placed.
namespace event_slots {

QList<QWidget *> switches(const ScheduleItem &, std::function<void(const ScheduleItem &)>) { return {}; }

QWidget *actionButton(event_rules::ActionRow, const ScheduleItem &, std::function<void()>) { return nullptr; }

QWidget *signupsTitle(const ScheduleItem &, std::function<void()>) { return nullptr; }

QWidget *signupsBlock(bool, const ScheduleItem &, std::function<void()>) { return nullptr; }

} // namespace event_slots
