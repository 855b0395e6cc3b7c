// "Показывать в календаре": a lesson cancelled late can be hidden, so its time can be given again.
#pragma once

#include "src/schedule/calendar/event/buttons/event_switch_row.h"

class EventArchiveSwitch : public EventSwitchRow
{
    Q_OBJECT
public:
    EventArchiveSwitch(const ScheduleItem &event, std::function<void(const ScheduleItem &)> onChanged,
                       QWidget *parent = nullptr);
    OverlayRoute *openCancelDialog() override;
    // Sends {"is_archived": value}.
    void switchArchived(bool value);

protected:
    bool isOn() const override { return !m_event.isArchived; }
    QString currentValueText() const override;
};
