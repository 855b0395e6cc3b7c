/*
 * Gives the calendar visibility switch its texts, its confirmation and its request. The switch
 * reads the opposite way to the stored flag: on means isArchived is false. Confirming in the
 * dialog calls switchArchived(), which sends the new flag through the base row's send().
 */
#include "src/schedule/calendar/event/buttons/event_archive_switch.h"

EventArchiveSwitch::EventArchiveSwitch(const ScheduleItem &event, std::function<void(const ScheduleItem &)> onChanged,
                                       QWidget *parent)
    : EventSwitchRow(QStringLiteral("Показывать в календаре"), !event.isArchived, event, std::move(onChanged), parent)
{
    setObjectName(QStringLiteral("eventArchiveSwitch"));
    // Called from this constructor because virtual calls made during the base constructor would
    // not reach this class's overrides.
    build();
}

QString EventArchiveSwitch::currentValueText() const
{
    return m_event.isArchived ? QStringLiteral("Занятие скрыто") : QStringLiteral("Занятие отображается");
}

OverlayRoute *EventArchiveSwitch::openCancelDialog()
{
    // The flag to send is the reverse of the current one: a visible lesson gives true and is
    // hidden. It is captured by value, so the button does what the dialog's text said even if
    // m_event changes while it is open.
    const bool value = !m_event.isArchived;
    auto confirm = [this, value] { switchArchived(value); };
    if (m_event.isArchived)
        return openDialog(
            QStringLiteral("Отображать занятие"),
            QStringLiteral("Сейчас занятие скрыто из календаря и отображается только в истории ученика и инструктора. Вы "
                           "можете вернуть занятие в календарь, но вы должны быть внимательны: возвращенное в календарь "
                           "занятие может помешать просмотру другого занятия, если оно было создано на это же время и "
                           "инструктора"),
            QStringLiteral("Показывать в календаре"), confirm);
    return openDialog(QStringLiteral("Скрыть занятие"),
                      QStringLiteral("Занятие после срока отмены можно скрыть из календаря. При этом оно останется в "
                                     "истории ученика и инструктора, но на это время можно будет назначить другого ученика."),
                      QStringLiteral("Скрыть из календаря"), confirm);
}

void EventArchiveSwitch::switchArchived(bool value)
{
    send(QStringLiteral("archive"), QJsonObject{{QStringLiteral("is_archived"), value}});
}
