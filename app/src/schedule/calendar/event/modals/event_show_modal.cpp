/*
 * Shows one lesson with its actions and sign-ups, and leads from the dialog to the lesson's page.
 * The constructor wires the display's callbacks so that two of them first close the top route and
 * then tell the caller, while the first tells the caller and closes nothing. Sign-up decisions
 * take another path: they show a notice and go through openPage(). open() wraps the widget in a
 * scroll area and a dialog, and remembers the context's router, which openPage() needs once the
 * dialog is closing.
 */
#include "src/schedule/calendar/event/modals/event_show_modal.h"

#include "src/schedule/events/schedule_event_display.h"
#include "src/schedule/events/schedule_event_slots.h"
#include "src/shared/alert_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/icon_button.h"
#include "src/shared/theme.h"
#include "toolkit/fitting_scroll_area.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kOpenInNew = 0xE89E;

// For a lesson with id 42 this gives "/schedule/calendar/42".
QString pagePath(qint64 id) { return QStringLiteral("/schedule/calendar/") + QString::number(id); }

// Closes the route on top of `context`'s window: the dialog itself, or the sheet standing over it.
void popTop(const QPointer<QWidget> &window)
{
    // A null window means the dialog is already gone; nothing is popped then, so no other route is
    // closed by mistake.
    if (window)
        Overlay::of(window)->popTopRoute();
}
} // namespace

EventShowModal::EventShowModal(std::function<void()> onUpdated, std::function<void()> onCanceled,
                               std::function<void()> onSignupApproved, const ScheduleItem &event, bool showOpenButton,
                               QWidget *parent)
    : QWidget(parent), m_onUpdated(std::move(onUpdated)), m_onCanceled(std::move(onCanceled)),
      m_onSignupApproved(std::move(onSignupApproved)), m_event(event), m_showOpenButton(showOpenButton)
{
    setObjectName(QStringLiteral("eventShowModal"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<EventShowModal> self(this);
    // Local copies go into the lambdas, so calling them does not read a member of a dialog that
    // may have been destroyed.
    const std::function<void()> updated = m_onUpdated;
    const std::function<void()> canceled = m_onCanceled;
    // The callbacks outlive the dialog: closing it is the first thing they do.
    auto windowOf = [self]() -> QPointer<QWidget> { return self ? QPointer<QWidget>(self->window()) : QPointer<QWidget>(); };
    m_display = new ScheduleEventDisplay(
        true, event,
        [updated] {
            if (updated)
                updated();
        },
        [windowOf, canceled] {
            // The route is popped before the caller is told, so whatever the caller opens next is
            // not the route that gets closed.
            popTop(windowOf());
            if (canceled)
                canceled();
        },
        [windowOf, updated] {
            popTop(windowOf());
            if (updated)
                updated();
        });
    column->addWidget(m_display);
    // Either part may be null, and the dividers follow from that: both parts give divider, title,
    // divider, block; a single part gets one divider above it; with neither nothing is added.
    if (event.signupsCount > 0) {
        QWidget *title = event_slots::signupsTitle(event, [self] {
            if (self)
                self->signupDecided(QStringLiteral("Все заявки отклонены!"));
        });
        QWidget *block = event_slots::signupsBlock(true, event, [self] {
            if (self)
                self->signupDecided(QStringLiteral("Заявка принята!"));
        });
        if (title || block)
            column->addWidget(new Divider);
        if (title)
            column->addWidget(title);
        if (title && block)
            column->addWidget(new Divider);
        if (block)
            column->addWidget(block);
    }
}

OverlayRoute *EventShowModal::open(QWidget *context, std::function<void()> onUpdated, std::function<void()> onCanceled,
                                   std::function<void()> onSignupApproved, const ScheduleItem &event,
                                   bool showOpenButton, bool barrierDismissible)
{
    auto *modal = new EventShowModal(std::move(onUpdated), std::move(onCanceled), std::move(onSignupApproved), event,
                                     showOpenButton);
    // Taken from the caller's context, which stays in place when the dialog closes.
    modal->m_router = Router::of(context);
    auto *scroll = new FittingScrollArea;
    scroll->setWidget(modal);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() switches the widget's background fill on, so this has to come after
    // it; set earlier, it would be undone.
    modal->setAutoFillBackground(false);
    VeloraDialogOptions options;
    options.barrierDismissible = barrierDismissible;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    options.contentPadding = QMargins(0, 0, 0, 8);
    OverlayRoute *route = showVeloraDialog(scroll, context, QStringLiteral("Просмотр занятия"), options);
    route->setObjectName(QStringLiteral("eventShowDialog"));
    if (showOpenButton) {
        // The title row carries the open-in-page button before its close button.
        auto *frame = static_cast<DialogFrame *>(route->body());
        if (AlertTitle *plain = frame->findChild<AlertTitle *>())
            delete plain;
        // The button belongs to the frame, not to the modal, so it reaches the modal through a
        // guarded pointer.
        QPointer<EventShowModal> guard(modal);
        auto *openButton = new IconButton(Icons::outlined(kOpenInNew), 22, [] { return Theme::instance()->colors().text; },
                                          [guard] {
                                              if (guard)
                                                  guard->openPage();
                                          });
        openButton->setObjectName(QStringLiteral("openLessonPage"));
        openButton->setToolTip(QStringLiteral("Открыть страницу занятия"));
        frame->setTitle(new AlertTitle(QStringLiteral("Просмотр занятия"), {openButton}));
    }
    return route;
}

void EventShowModal::openPage()
{
    // The router and the path are copied to locals before the route closes, because closing may
    // destroy this widget and its members. Without a stored router, as when the widget was built
    // without open(), the lookup starts from the widget itself.
    const QPointer<Router> router = m_router ? m_router : QPointer<Router>(Router::of(this));
    const QString path = pagePath(m_event.id);
    if (OverlayRoute *route = OverlayRoute::of(this))
        route->close();
    if (router)
        router->push(path);
}

void EventShowModal::signupDecided(const QString &notice)
{
    // The notice comes first because it needs this widget as its context, and openPage() closes
    // the dialog.
    showSnackbar(this, snack::success(), snack::successIcon(), notice);
    openPage();
}
