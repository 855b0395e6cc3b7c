// What the countable and archive switches of a late-cancelled lesson share: a caption over a
// value, a switch that never moves by itself (a flip asks first), the POST that sends the
// opposite value and hands on the lesson of the answer, and the loading flag and error that
// outlive the dialog.
#pragma once

#include "src/classes/schedule_records.h"

#include <QJsonObject>
#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "toolkit/overlay.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppSwitch;
class TextLabel;

class EventSwitchRow : public QWidget
{
    Q_OBJECT
public:
    const ScheduleItem &event() const { return m_event; }
    // The lesson the row shows; the host hands in the one the service returned.
    void setEvent(const ScheduleItem &event);
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }

    AppSwitch *control() const { return m_switch; }
    QString caption() const;
    QString valueText() const;
    OverlayRoute *dialog() const { return m_dialog; }
    PrimaryButton *confirmButton() const { return m_confirm; }
    ErrorContainer *errorBox() const { return m_errorBox; }

    // Opens the confirmation for the lesson's current state.
    virtual OverlayRoute *openCancelDialog() = 0;

protected:
    // `on`: where the switch starts, as the lesson stands.
    EventSwitchRow(const QString &caption, bool on, const ScheduleItem &event,
                   std::function<void(const ScheduleItem &)> onChanged, QWidget *parent);
    virtual bool isOn() const = 0;
    virtual QString currentValueText() const = 0;
    // The dialog of `title` and `text` whose button `buttonTitle` runs `confirm`.
    OverlayRoute *openDialog(const QString &title, const QString &text, const QString &buttonTitle,
                             std::function<void()> confirm);
    // Posts `body` to the lesson's `action` path; ignored while one is under way.
    void send(const QString &action, const QJsonObject &body);
    void build();

    ScheduleItem m_event;
    std::function<void(const ScheduleItem &)> m_onChanged;
    bool m_isLoading = false;
    std::optional<QString> m_error;

private:
    AppSwitch *m_switch;
    TextLabel *m_caption;
    TextLabel *m_value;
    QPointer<OverlayRoute> m_dialog;
    QPointer<PrimaryButton> m_confirm;
    QPointer<ErrorContainer> m_errorBox;
};
