/*
 * Fills the lesson form from an existing ScheduleItem and sends its changes, or its deletion,
 * under that item's id. open() wraps the form in a scrolling dialog whose title gets a bin; the
 * bin leads to confirmDelete, and its button to deleteEvent. Form and confirmation share one
 * m_error and one m_isLoading, which build() copies into whichever of their widgets exist.
 */
#include "src/schedule/calendar/event/modals/event_edit_modal.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/calendar/event/fields/event_save_button.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/fitting_scroll_area.h"
#include "toolkit/overlay.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr char32_t kBin = 0xE872; // delete
const QColor kRed = QColor::fromRgba(0xFFF44336);
} // namespace

EventEditModal::EventEditModal(std::function<void()> onUpdated, std::function<void()> onDeleted,
                               const ScheduleItem &event, std::optional<int> customDuration,
                               const QList<ScheduleItem> &dayEvents, QWidget *parent)
    : EventForm(event.scheduledStart, event.scheduledEnd, event.driver, customDuration, dayEvents, event.id, parent),
      m_onUpdated(std::move(onUpdated)), m_onDeleted(std::move(onDeleted)), m_event(event)
{
    m_student = event.student;
    m_car = event.car;
    m_isPrivate = event.isPrivate;
    m_errorBox = new EventErrorContainer(std::nullopt, this);
    buildForm(QStringLiteral("Обновить"), [this] { submit(); }, m_errorBox);
    // Set after buildForm but before checkEvent and the first build, so both work with the
    // lesson's own values.
    m_place->setText(event.title);
    checkEvent();
    build();
}

OverlayRoute *EventEditModal::open(QWidget *context, std::function<void()> onUpdated, std::function<void()> onDeleted,
                                   const ScheduleItem &event, std::optional<int> customDuration,
                                   const QList<ScheduleItem> &dayEvents)
{
    auto *modal = new EventEditModal(std::move(onUpdated), std::move(onDeleted), event, customDuration, dayEvents);
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(modal);
    // A scroll area fills its background and setWidget turns filling on for its widget too. Both
    // are switched off after that call, so the dialog's surface shows through.
    scroll->viewport()->setAutoFillBackground(false);
    modal->setAutoFillBackground(false);
    VeloraDialogOptions options;
    // A tap outside does not close the dialog, so unsaved changes are not lost by accident.
    options.barrierDismissible = false;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    OverlayRoute *route = showVeloraDialog(scroll, context, QStringLiteral("Изменить занятие"), options);
    // The title row carries the red bin before its close button.
    auto *frame = static_cast<DialogFrame *>(route->body());
    // The title that came with the dialog is deleted at once, before setTitle, so the frame does
    // not hold two.
    if (AlertTitle *plain = frame->findChild<AlertTitle *>())
        delete plain;
    // The bin belongs to the dialog's title and not to the modal, so it checks that the modal
    // still exists before using it.
    QPointer<EventEditModal> guard(modal);
    auto *bin = new IconButton(Icons::outlined(kBin), 22, [] { return kRed; }, [guard] {
        if (guard)
            guard->confirmDelete();
    });
    bin->setObjectName(QStringLiteral("deleteLesson"));
    frame->setTitle(new AlertTitle(QStringLiteral("Изменить занятие"), {bin}));
    return route;
}

// m_error decides whether there is an error; the words are those the box displays.
QString EventEditModal::errorShown() const { return m_error ? m_errorBox->text() : QString(); }

// With instructor 7 set, a new record with id 7 replaces the old one and the car stays. Choosing 9
// drops the car and takes the first of 9's cars, and an empty choice leaves no car.
void EventEditModal::onDriverChosen(const std::optional<ScheduleUser> &driver)
{
    // The picker's fresh record of the same instructor keeps the car.
    if (m_driver && driver && driver->id == m_driver->id) {
        m_driver = driver;
    } else {
        m_driver = driver;
        // Reset first, so an instructor without cars does not inherit the previous one's.
        m_car.reset();
        if (driver && driver->cars && !driver->cars->isEmpty())
            m_car = driver->cars->first();
    }
    checkEvent();
    build();
}

// A lesson that already has a car shows the field even where the base form would leave it out.
bool EventEditModal::showsCarField() const { return EventForm::showsCarField() || m_car.has_value(); }

void EventEditModal::build()
{
    m_errorBox->setError(m_error);
    // Set only by confirmDelete, so there is nothing to refresh in the constructor's first build
    // or before the bin is tapped.
    if (m_deleteButton) {
        m_deleteButton->setIsLoading(m_isLoading);
    }
    // A failed deletion thus shows its error in the confirmation, where the user is, as well as in
    // the form behind it.
    if (m_confirmationError) {
        m_confirmationError->setVisible(m_error.has_value());
        if (m_error)
            m_confirmationError->setMessage(*m_error);
    }
    EventForm::build();
}

void EventEditModal::submit()
{
    // Held apart from the modal, so the update is still reported if the form has gone and only the
    // closing is skipped.
    const std::function<void()> onUpdated = m_onUpdated;
    // "driver_id" goes too, so a changed instructor is not lost.
    send(servicePath({endpoint::schedule, m_event.id}), body(true), ErrorVariant::EventEdit,
         [onUpdated](EventForm *form) {
             if (onUpdated)
                 onUpdated();
             if (form)
                 if (OverlayRoute *route = OverlayRoute::of(form))
                     route->close();
         });
}

OverlayRoute *EventEditModal::confirmDelete()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *text = new TextLabel(QStringLiteral("Занятие будет удалено из календаря без возможности восстановления"),
                               fonts::text(15), [] { return Theme::instance()->colors().text; }, content);
    text->setWordWrap(true);
    column->addWidget(text);
    // Starts from the current state, because build() reaches these widgets only once they are
    // stored below. An error left by an earlier save is therefore shown here too.
    auto *errorBox = new ErrorContainer(m_error.value_or(QString()), false, {}, content);
    errorBox->setVisible(m_error.has_value());
    column->addWidget(errorBox);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Удалить");
    options.height = 48;
    options.color = QColor::fromRgba(0xFFF44336);
    options.isLoading = m_isLoading;
    // The button sits in a dialog of its own, so it goes through a guarded pointer in case the
    // modal is destroyed first.
    QPointer<EventEditModal> self(this);
    auto *button = new PrimaryButton([self] {
        if (self)
            self->deleteEvent();
    }, options);
    button->setObjectName(QStringLiteral("confirmDelete"));
    VeloraDialogOptions dialog;
    dialog.actions = {button};
    dialog.fullWidthAction = true;
    m_confirmation = showVeloraDialog(content, this, QStringLiteral("Подтверждение"), dialog);
    // From here on build() keeps the button's loading state and the error box up to date while the
    // deletion runs.
    m_deleteButton = button;
    m_confirmationError = errorBox;
    return m_confirmation;
}

// Sends no fields, as the id in the path names the lesson. A null `form` skips the closing, but
// onDeleted still runs.
void EventEditModal::deleteEvent()
{
    const std::function<void()> onDeleted = m_onDeleted;
    send(servicePath({endpoint::schedule, m_event.id, "delete"}), {},
         ErrorVariant::EventEdit, [onDeleted](EventForm *form) {
             // The confirmation closes, then the edit dialog, then the calendar hears of it.
             if (auto *self = static_cast<EventEditModal *>(form)) {
                 if (self->m_confirmation)
                     self->m_confirmation->close();
                 if (OverlayRoute *route = OverlayRoute::of(self))
                     route->close();
             }
             if (onDeleted)
                 onDeleted();
         });
}
