/*
 * Adds a reason to the shared cancel flow: a row button opens a confirmation with a drop-down, and
 * the chosen text goes into the request. The reason is held as a string, and both the list's
 * selection and the confirm button's state are derived from it in build(). Confirming stays
 * disabled until a real reason is picked.
 */
#include "src/schedule/calendar/event/buttons/event_cancel_button.h"

#include "src/schedule/calendar/event/buttons/event_action_dialog.h"
#include "src/shared/app_drop_down.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QComboBox>
#include <QJsonObject>

namespace {
// Serves both as the first row of the list and as the mark for no choice, so it has to stay at
// index 0 of m_cancelReasons.
const QString kNotChosen = QStringLiteral("Не выбрано");
}

EventCancelButton::EventCancelButton(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent)
    : EventCancelAction(event, std::move(onCanceled), parent),
      m_cancelReasons{kNotChosen,
                      QStringLiteral("Поломка авто"),
                      QStringLiteral("Отмена учеником"),
                      QStringLiteral("Авто на экзамене"),
                      QStringLiteral("Инструктор болен"),
                      QStringLiteral("Другое")},
      m_cancelReason(kNotChosen)
{
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Отменить занятие");
    options.height = 48;
    options.color = event_actions::orange();
    options.textColor = event_actions::onOrange();
    auto *button = new PrimaryButton([this] { openCancelDialog(); }, options, this);
    button->setObjectName(QStringLiteral("eventCancelButton"));
    setButton(button);
}

OverlayRoute *EventCancelButton::openCancelDialog()
{
    // Each opening starts with no reason, so an earlier choice can't be confirmed by accident.
    m_cancelReason = kNotChosen;
    auto *column = new event_actions::DialogColumn;
    column->addText(QStringLiteral("Занятие будет отменено и пропадет из календаря. Ученик будет уведомлен автоматическим сообщением"));
    column->addCaption(QStringLiteral("Выберите причину"));
    auto *list = new AppDropDown(column);
    list->setObjectName(QStringLiteral("cancelReason"));
    list->setFixedHeight(48);
    list->addItems(m_cancelReasons);
    list->setCurrentIndex(0);
    // QComboBox sends activated only for a user's choice, so the setCurrentIndex() in build() does
    // not come back through here.
    connect(list, &QComboBox::activated, this, [this, list](int index) { setCancelReason(list->itemText(index)); });
    column->addWidget(list);
    ErrorContainer *errorBox = column->addErrorBox();
    PrimaryButton *confirm = makeConfirmButton(QStringLiteral("Подтвердить отмену"), 48);
    // Set before setDialog(), which calls build(), so that the first pass already covers this
    // list.
    m_reasonList = list;
    OverlayRoute *dialog = event_actions::openDialog(this, QStringLiteral("Отмена занятия"), 420, column, confirm);
    setDialog(dialog, confirm, errorBox);
    return dialog;
}

void EventCancelButton::setCancelReason(const QString &reason)
{
    m_cancelReason = reason;
    build();
}

http::Body EventCancelButton::requestBody() const
{
    return QJsonObject{{QStringLiteral("is_canceled"), true}, {QStringLiteral("cancel_reason"), m_cancelReason}};
}

bool EventCancelButton::canConfirm() const
{
    // Requires a listed reason other than the placeholder: "Другое" passes, while "Не выбрано" or
    // an unlisted text does not.
    return m_cancelReasons.contains(m_cancelReason) && m_cancelReason != kNotChosen;
}

void EventCancelButton::build()
{
    if (m_reasonList) {
        // "Другое" gives row 5; an unlisted reason gives -1 and shows the placeholder row 0.
        const int index = int(m_cancelReasons.indexOf(m_cancelReason));
        m_reasonList->setCurrentIndex(index < 0 ? 0 : index);
    }
    // The base step must still run, since it updates the confirm button and the error box.
    EventCancelAction::build();
}
