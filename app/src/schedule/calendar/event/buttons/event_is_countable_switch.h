// "Отметка МПОВ": whether a lesson the learner cancelled late counts as held.
#pragma once

#include "src/schedule/calendar/event/buttons/event_switch_row.h"

class EventIsCountableSwitch : public EventSwitchRow
{
    Q_OBJECT
public:
    EventIsCountableSwitch(const ScheduleItem &event, std::function<void(const ScheduleItem &)> onChanged,
                           QWidget *parent = nullptr);
    OverlayRoute *openCancelDialog() override;
    // Sends {"is_countable": value}.
    void switchCountable(bool value);

protected:
    bool isOn() const override { return m_event.isCountable; }
    QString currentValueText() const override;
};
