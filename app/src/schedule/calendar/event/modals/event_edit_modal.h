// "Изменить занятие": a lesson nobody has taken yet, changed or deleted behind a confirmation.
#pragma once

#include "src/schedule/calendar/event/modals/event_form.h"

#include "src/shared/error_container.h"
#include "src/shared/primary_button.h"
#include "toolkit/overlay.h"

#include <QPointer>

class EventErrorContainer;

// errorShown() is pure virtual in the form, so this class has to supply it before it can be
// created. It also overrides the driver, car and refresh hooks, which the form reaches through
// virtual calls from its own field callbacks.
class EventEditModal : public EventForm
{
    Q_OBJECT
public:
    EventEditModal(std::function<void()> onUpdated, std::function<void()> onDeleted, const ScheduleItem &event,
                   std::optional<int> customDuration, const QList<ScheduleItem> &dayEvents, QWidget *parent = nullptr);

    // Opens the dialog (title with the red bin, at the top centre, not closed by a tap beside it).
    static OverlayRoute *open(QWidget *context, std::function<void()> onUpdated, std::function<void()> onDeleted,
                              const ScheduleItem &event, std::optional<int> customDuration,
                              const QList<ScheduleItem> &dayEvents);

    const ScheduleItem &event() const { return m_event; }
    // These read the form's working times, which the date selector overwrites, so after a change
    // they can differ from the times in event().
    QDateTime scheduledStart() const { return m_scheduledStart; }
    QDateTime scheduledEnd() const { return m_scheduledEnd; }
    void submit();
    void deleteEvent();
    OverlayRoute *confirmDelete();
    QString errorShown() const override;
    OverlayRoute *confirmation() const { return m_confirmation; }
    PrimaryButton *deleteButton() const { return m_deleteButton; }
    ErrorContainer *confirmationError() const { return m_confirmationError; }

protected:
    void onDriverChosen(const std::optional<ScheduleUser> &driver) override;
    bool showsCarField() const override;
    void build() override;

private:
    std::function<void()> m_onUpdated;
    std::function<void()> m_onDeleted;
    // Held by value, so the dialog does not depend on how long the caller keeps its lesson.
    ScheduleItem m_event;
    EventErrorContainer *m_errorBox;
    // A QPointer turns null when its object is destroyed, so confirmation(), deleteButton() and
    // confirmationError() can return null and callers must check.
    QPointer<OverlayRoute> m_confirmation;
    QPointer<PrimaryButton> m_deleteButton;
    QPointer<ErrorContainer> m_confirmationError;
};
