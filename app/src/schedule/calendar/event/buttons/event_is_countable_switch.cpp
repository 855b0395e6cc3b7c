/*
 * Supplies the wording and the request for one boolean of a lesson, isCountable, on top of the row
 * in EventSwitchRow. A flip reaches openCancelDialog, whose confirm button calls switchCountable,
 * and that posts through send.
 */
#include "src/schedule/calendar/event/buttons/event_is_countable_switch.h"

EventIsCountableSwitch::EventIsCountableSwitch(const ScheduleItem &event,
                                               std::function<void(const ScheduleItem &)> onChanged, QWidget *parent)
    : EventSwitchRow(QStringLiteral("Отметка МПОВ"), event.isCountable, event, std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("eventIsCountableSwitch"));
    // Called here and not in the base constructor, because build() uses isOn() and
    // currentValueText(), which are pure virtual until this class is under construction.
    build();
}

QString EventIsCountableSwitch::currentValueText() const
{
    return m_event.isCountable ? QStringLiteral("Занятие засчитано") : QStringLiteral("Занятие не засчитано");
}

OverlayRoute *EventIsCountableSwitch::openCancelDialog()
{
    // Fixed when the dialog opens: a counted lesson (true) yields false, and the confirm button
    // sends that even if m_event is replaced meanwhile.
    const bool value = !m_event.isCountable;
    auto confirm = [this, value] { switchCountable(value); };
    if (m_event.isCountable)
        return openDialog(QStringLiteral("Смена статуса"),
                          QStringLiteral("Вы можете не засчитывать занятие, если считаете, что причина поздней отмены "
                                         "учеником является уважительной."),
                          QStringLiteral("Не засчитывать"), confirm);
    return openDialog(QStringLiteral("Смена статуса"), QStringLiteral("Вернуть занятию статус \"Засчитано\""),
                      QStringLiteral("Засчитывать"), confirm);
}

void EventIsCountableSwitch::switchCountable(bool value)
{
    send(QStringLiteral("count"), QJsonObject{{QStringLiteral("is_countable"), value}});
}
