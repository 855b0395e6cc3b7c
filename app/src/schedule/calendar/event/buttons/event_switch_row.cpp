/*
 * Shows a lesson's flag as text plus a switch, and changes it through a confirmation and a POST. A
 * flip opens the subclass's dialog, whose button ends in send(); the answer replaces m_event, and
 * build() then draws text, switch, confirm button and error from the members. A subclass has to
 * call build() in its own constructor, since the base cannot reach the virtual values yet.
 */
#include "src/schedule/calendar/event/buttons/event_switch_row.h"

#include "src/schedule/calendar/event/buttons/event_action_dialog.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/theme_buttons.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

EventSwitchRow::EventSwitchRow(const QString &caption, bool on, const ScheduleItem &event,
                               std::function<void(const ScheduleItem &)> onChanged, QWidget *parent)
    : QWidget(parent), m_event(event), m_onChanged(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_caption = new TextLabel(caption, fonts::text(13), [] { return Theme::instance()->colors().textMuted; }, this);
    // Starts empty because currentValueText() is pure virtual while this constructor runs.
    m_value = new TextLabel(QString(), fonts::text(16), [] { return Theme::instance()->colors().text; }, this);
    m_value->setWordWrap(true);
    texts->addWidget(m_caption);
    texts->addWidget(m_value);
    row->addLayout(texts, 1);
    // A flip puts the switch straight back and asks; only the service's answer moves it.
    m_switch = new AppSwitch(on, [this](bool wanted) {
        // `wanted` is the position after the flip, so its negation is the earlier one: going from
        // off to on passes true and the switch is set back to false.
        m_switch->setValue(!wanted);
        openCancelDialog();
    }, this);
    m_switch->setObjectName(QStringLiteral("eventSwitch"));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

void EventSwitchRow::setEvent(const ScheduleItem &event)
{
    m_event = event;
    build();
}

QString EventSwitchRow::caption() const { return m_caption->fullText(); }
QString EventSwitchRow::valueText() const { return m_value->fullText(); }

void EventSwitchRow::build()
{
    m_value->setText(currentValueText());
    // Sets the switch just when it differs from the lesson, for instance after an answer has
    // changed m_event.
    if (m_switch->value() != isOn())
        m_switch->setValue(isOn());
    // A QPointer, so it is null once the dialog and its button are destroyed.
    if (m_confirm)
        m_confirm->setIsLoading(m_isLoading);
    event_actions::showError(m_errorBox, m_error);
}

OverlayRoute *EventSwitchRow::openDialog(const QString &title, const QString &text, const QString &buttonTitle,
                                         std::function<void()> confirm)
{
    auto *column = new event_actions::DialogColumn;
    column->addText(text);
    ErrorContainer *errorBox = column->addErrorBox();
    PrimaryButtonOptions options;
    options.title = buttonTitle;
    options.height = 48;
    auto *button = new PrimaryButton(std::move(confirm), options);
    button->setObjectName(QStringLiteral("confirmSwitch"));
    m_dialog = event_actions::openDialog(this, title, 420, column, button);
    m_confirm = button;
    m_errorBox = errorBox;
    // Brings the new dialog up to date at once: opened again during a request it shows the loading
    // button, and after a failure the last error, which stays until the next send.
    build();
    return m_dialog;
}

void EventSwitchRow::send(const QString &action, const QJsonObject &body)
{
    if (m_isLoading)
        return;
    // Set before the request goes out, so a second tap stops at the check above.
    m_isLoading = true;
    m_error.reset();
    build();
    QPointer<EventSwitchRow> self(this);
    // A reload of the page may rebuild the row while the change is out: the dialog and the
    // host still hear the answer.
    const QPointer<OverlayRoute> dialog = m_dialog;
    const auto onChanged = m_onChanged;
    event_actions::postAction(
        this, m_event.id, action, body,
        [self, dialog, onChanged](const QJsonObject &answer) -> std::optional<QString> {
            const QJsonValue event = answer.value(QStringLiteral("event"));
            // Without the lesson there is nothing to show: say so instead of staying silent.
            if (!event.isObject())
                return event_actions::refusal(answer);
            const ScheduleItem changed = ScheduleItem::fromJson(event.toObject());
            if (dialog)
                dialog->close();
            // The row takes the new lesson before the host is told, and is not touched afterwards,
            // as the host's callback may rebuild and delete it.
            if (self)
                self->m_event = changed;
            if (onChanged)
                onChanged(changed);
            return std::nullopt;
        },
        [this](const std::optional<QString> &error) {
            m_error = error;
            m_isLoading = false;
            build();
        });
}
