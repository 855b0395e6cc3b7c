// What the lesson's cancel and no-show buttons share: the one POST to ".../cancel", its loading
// flag and error (they outlive the dialog, so a reopened dialog shows the last failure) and the
// dialog kept in step with them.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/http/http_client.h"

#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "toolkit/overlay.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>


class EventCancelAction : public QWidget
{
    Q_OBJECT
public:
    const ScheduleItem &event() const { return m_event; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &error() const { return m_error; }
    // The button in the lesson's action row.
    PrimaryButton *button() const { return m_button; }
    // The open confirmation, its button and its error box; empty while closed.
    OverlayRoute *dialog() const { return m_dialog; }
    PrimaryButton *confirmButton() const { return m_confirm; }
    ErrorContainer *errorBox() const { return m_errorBox; }

    // Sends the cancel with this button's body; ignored while one is under way. Success closes
    // the dialog, then runs `onCanceled` (also when the dialog was closed in the meantime).
    void cancelEvent();

protected:
    EventCancelAction(const ScheduleItem &event, std::function<void()> onCanceled, QWidget *parent);
    virtual http::Body requestBody() const = 0;
    // The confirmation takes presses only when this holds (and nothing is loading).
    virtual bool canConfirm() const { return true; }
    // Brings the row's button and the open dialog in line with the state.
    virtual void build();
    void setButton(PrimaryButton *button);
    void setDialog(OverlayRoute *dialog, PrimaryButton *confirm, ErrorContainer *errorBox);
    // The confirmation's button: orange, dark text, full width, `height` high.
    PrimaryButton *makeConfirmButton(const QString &title, int height);

    ScheduleItem m_event;
    std::function<void()> m_onCanceled;
    bool m_isLoading = false;
    std::optional<QString> m_error;

private:
    PrimaryButton *m_button = nullptr;
    QPointer<OverlayRoute> m_dialog;
    QPointer<PrimaryButton> m_confirm;
    QPointer<ErrorContainer> m_errorBox;
};
