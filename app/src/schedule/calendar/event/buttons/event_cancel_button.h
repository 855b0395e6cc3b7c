// "Отменить занятие" for staff: a lesson that has not started is cancelled with a chosen reason.
#pragma once

#include "src/schedule/calendar/event/buttons/event_cancel_action.h"

#include <QComboBox>
#include <QStringList>

class EventCancelButton : public EventCancelAction
{
    Q_OBJECT
public:
    EventCancelButton(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent = nullptr);

    // "Отмена занятия", 420 wide; the reason starts at "Не выбрано" at every opening.
    OverlayRoute *openCancelDialog();
    void setCancelReason(const QString &reason);

    const QStringList &cancelReasons() const { return m_cancelReasons; }
    const QString &cancelReason() const { return m_cancelReason; }
    QComboBox *reasonList() const { return m_reasonList; }

protected:
    http::Body requestBody() const override;
    bool canConfirm() const override;
    void build() override;

private:
    const QStringList m_cancelReasons;
    QString m_cancelReason;
    QPointer<QComboBox> m_reasonList;
};
