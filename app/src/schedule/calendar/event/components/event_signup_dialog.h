// What the accept and reject-all dialogs of the sign-ups share: the notify picture, the texts,
// the error box, the one button and the POST behind it with its submitting flag.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class ErrorContainer;
class OverlayRoute;
class PrimaryButton;
class QVBoxLayout;

class EventSignupDialog : public QWidget
{
    Q_OBJECT
public:
    const ScheduleItem &event() const { return m_event; }
    bool isSubmitting() const { return m_isSubmitting; }
    const std::optional<QString> &error() const { return m_error; }
    PrimaryButton *button() const { return m_button; }
    ErrorContainer *errorBox() const { return m_errorBox; }

    // Posts the decision; ignored while one is under way. Success closes the dialog and then
    // runs the callback, also when the dialog was closed in the meantime.
    void submit();

protected:
    EventSignupDialog(const ScheduleItem &event, std::function<void()> onDone, QWidget *parent);
    // The picture, then `text` (rich text at 16) and the `note` at 15 in the divider colour.
    void buildContent(const QString &text, const QString &note, PrimaryButton *button);
    virtual QString path() const = 0;
    // Opens `dialog` 320 wide at the top centre; a tap beside closes it.
    static OverlayRoute *show(QWidget *context, const QString &title, EventSignupDialog *dialog);
    void build();

    ScheduleItem m_event;
    std::function<void()> m_onDone;
    bool m_isSubmitting = false;
    std::optional<QString> m_error;

private:
    PrimaryButton *m_button = nullptr;
    ErrorContainer *m_errorBox = nullptr;
};
