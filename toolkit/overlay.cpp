/*
 * Shows dialogs, bottom sheets and a snack bar above a window's pages. An Overlay, one for each
 * window, creates a route over the window or an inner host, keeps the open ones oldest first and
 * takes the last as the newest. A route owns its body, animates it in through the progress m_t,
 * holds the keyboard, and on closing gives it back and emits closed(), which takes it off the
 * Overlay's list. The Overlay also filters the whole application's events, so that Tab and the
 * back keys reach the newest route before the page below.
 */
#include "toolkit/overlay.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {
const char *kOverlayProperty = "veloraOverlay";
const char *kNavigatorHostProperty = "veloraNavigatorHost";

// The active window is tried before the first visible one, so a call without a context lands where
// the user is working. The result is nullptr when nothing is visible.
QWidget *windowOf(const QWidget *context)
{
    if (context)
        return context->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
}
} // namespace

// The focused widget is noted here because start() moves the focus, and close() needs the old
// holder. The body becomes a child and so is deleted with the route; the filter on the host lets
// the route follow its size.
OverlayRoute::OverlayRoute(QWidget *host, QWidget *body, Kind kind, const OverlayRouteOptions &options)
    : QWidget(host), m_host(host), m_body(body), m_kind(kind), m_options(options), m_animation(new QVariantAnimation(this)),
      m_returnFocus(QApplication::focusWidget())
{
    setAttribute(Qt::WA_NoSystemBackground);
    // It holds the keyboard while it opens (keys never reach the page below) but is no Tab stop:
    // Tab moves among the controls it holds.
    setFocusPolicy(Qt::ClickFocus);
    body->setParent(this);
    body->installEventFilter(this);
    host->installEventFilter(this);
    setGeometry(host->rect());

    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // A duration of 0 or less becomes 1 ms, as Qt rejects a negative one.
    m_animation->setDuration(qMax(1, options.durationMs));
    m_animation->setEasingCurve(options.transition == OverlayRouteOptions::Transition::Fade ? QEasingCurve::Linear
                                                                                             : QEasingCurve::OutCubic);
    // m_t is the eased progress that the opacity, the sliding position and the painting share. The
    // effect is looked up at each step because only a fade has one.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_body->graphicsEffect()))
            effect->setOpacity(m_t);
        layoutBody();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The snapshot goes before the body is shown, so paintEvent() no longer draws the picture
        // under the real widgets. takeFocus() comes after show(), since it does nothing while the
        // body is hidden.
        m_t = 1.0;
        m_snapshot = QPixmap();
        m_body->setGraphicsEffect(nullptr);
        m_body->show();
        layoutBody();
        takeFocus();
        update();
    });
}

bool OverlayRoute::isAnimating() const { return m_animation->state() == QAbstractAnimation::Running; }

void OverlayRoute::start()
{
    // Shown and laid out at its final place first, so the picture grabbed for GrowFade has the
    // final size. The route takes the focus at once; takeFocus() below passes it on to a control
    // when the body is visible.
    m_body->show();
    layoutBody();
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_t = 0.0;
    switch (m_options.transition) {
    case OverlayRouteOptions::Transition::GrowFade:
        // The body is drawn from a picture while it grows; the real widgets appear at the end.
        m_snapshot = m_body->grab();
        m_body->hide();
        break;
    case OverlayRouteOptions::Transition::Fade: {
        auto *effect = new QGraphicsOpacityEffect(m_body);
        effect->setOpacity(0.0);
        m_body->setGraphicsEffect(effect);
        break;
    }
    case OverlayRouteOptions::Transition::SlideUp:
        break;
    }
    layoutBody();
    takeFocus();
    m_animation->start();
}

// Works before or after the opening: with the control on view the focus moves now, otherwise
// takeFocus() finds the choice later.
void OverlayRoute::setDefaultFocus(QWidget *control)
{
    m_defaultFocus = control;
    if (m_body->isVisible() && control && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void OverlayRoute::takeFocus()
{
    // A growing body is a picture until the end: the keyboard waits on the route itself.
    if (!m_body->isVisible())
        return;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus))
        return; // a control of the body holds it already
    if (m_defaultFocus && m_defaultFocus->isVisible()) {
        m_defaultFocus->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget *> stops = tabStops();
    if (!stops.isEmpty())
        stops.first()->setFocus(Qt::TabFocusReason);
}

// Where the body rests once the opening is over, in the route's coordinates. A dialog takes its
// hinted size inside the insets; a sheet takes the width up to maxWidth and stands centred on the
// bottom edge.
QRect OverlayRoute::bodyTarget() const
{
    const QRect area = rect().marginsRemoved(m_kind == Kind::Dialog ? m_options.insets : QMargins());
    int width = m_body->sizeHint().width();
    if (m_kind == Kind::Sheet) {
        width = m_options.maxWidth > 0 ? qMin(rect().width(), m_options.maxWidth) : rect().width();
    } else {
        // The area wins over the body's minimum: a hint of 300 and a minimum of 400 in an area 360
        // wide give 360.
        width = qMin(qMax(width, m_body->minimumWidth()), area.width());
    }
    int height = m_body->hasHeightForWidth() ? m_body->heightForWidth(width) : m_body->sizeHint().height();
    // heightForWidth() may answer -1 for no preference, which would leave the body without height.
    if (height <= 0)
        height = m_body->sizeHint().height();
    if (m_kind == Kind::Sheet) {
        // Unless scrollControlled is set, a sheet gets at most 9/16 of the height: 450 of 800.
        const int maxHeight = m_options.scrollControlled ? rect().height() : rect().height() * 9 / 16;
        height = qMin(height, maxHeight);
        return QRect((rect().width() - width) / 2, rect().height() - height, width, height);
    }
    height = qMin(height, area.height());
    int x = area.left() + (area.width() - width) / 2;
    // QRect::right() is the last pixel inside, hence the 1 added: in an area from 0 to 499, a body
    // 200 wide starts at 300.
    if (m_options.alignment & Qt::AlignLeft)
        x = area.left();
    else if (m_options.alignment & Qt::AlignRight)
        x = area.right() - width + 1;
    int y = area.top() + (area.height() - height) / 2;
    if (m_options.alignment & Qt::AlignTop)
        y = area.top();
    else if (m_options.alignment & Qt::AlignBottom)
        y = area.bottom() - height + 1;
    if (m_options.keepTop && m_keptTop >= 0) {
        // Grows downwards and scrolls inside once it reaches the bottom; only a window made so
        // short that less than half of the body would show moves it up.
        y = qMax(area.top(), m_keptTop);
        // In an area from 0 to 599 with a kept top of 400, a body 400 high has 200 left, less than
        // the 300 asked for, and moves up to 200. With a kept top of 200 and a height of 500 there
        // are 400 left, so it stays and is cut to 400.
        if (area.bottom() + 1 - y < qMin(height, area.height() / 2))
            y = qMax(area.top(), area.bottom() + 1 - height);
        height = qMin(height, area.bottom() + 1 - y);
    }
    return QRect(x, y, width, height);
}

void OverlayRoute::layoutBody()
{
    QRect target = bodyTarget();
    // The first layout records the top, a negative value meaning none yet; bodyTarget() holds
    // later layouts to it, so a dialog whose content grows does not jump.
    if (m_options.keepTop && m_keptTop < 0 && m_kind == Kind::Dialog)
        m_keptTop = target.top();
    // At m_t 0.25 a sheet 400 high lies 300 below its resting place, and at 1 it has arrived.
    if (m_kind == Kind::Sheet && m_options.transition == OverlayRouteOptions::Transition::SlideUp)
        target.translate(0, qRound((1.0 - m_t) * target.height()));
    m_body->setGeometry(target);
}

void OverlayRoute::close(const QVariant &result)
{
    // Hiding, moving the focus and the closed() signal can all run other code; a second close()
    // from there returns here, so closed() goes out once. From now on Overlay::routes() leaves
    // this route out.
    if (m_closing)
        return;
    m_closing = true;
    m_animation->stop();
    // The keyboard goes back where it was, unless it has moved on to a newer route.
    QWidget *focus = QApplication::focusWidget();
    // Worked out before hide(), because hiding a widget that holds the focus moves the focus
    // elsewhere.
    const bool heldHere = !focus || focus == this || isAncestorOf(focus);
    hide();
    if (heldHere && m_returnFocus && m_returnFocus->isVisible() && m_returnFocus->isEnabled())
        m_returnFocus->setFocus(Qt::OtherFocusReason);
    emit closed(result);
    // Deletion waits for the event loop, as the call may come from the route's own handler:
    // mouseReleaseEvent() still writes a member after close() returns.
    deleteLater();
}

OverlayRoute *OverlayRoute::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *route = qobject_cast<OverlayRoute *>(const_cast<QWidget *>(w)))
            return route;
    }
    return nullptr;
}

void OverlayRoute::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor barrier = m_options.barrierColor;
    barrier.setAlphaF(barrier.alphaF() * float(m_t));
    p.fillRect(rect(), barrier);
    if (!m_snapshot.isNull()) {
        const QRectF target = bodyTarget();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(m_t);
        // Moving the centre to the origin and back makes the picture grow about its middle: at m_t
        // 0.5 a body of 400 by 200 is drawn 200 by 100 around the same centre, at half opacity.
        p.translate(target.center());
        p.scale(m_t, m_t);
        p.translate(-target.center());
        p.drawPixmap(target.topLeft(), m_snapshot);
    }
}

void OverlayRoute::mousePressEvent(QMouseEvent *event)
{
    // Both ends of a click must lie outside the body to dismiss the route, so a drag that begins
    // in the body, such as a text selection, and ends on the barrier leaves it open.
    m_pressOnBarrier = !m_body->geometry().contains(event->position().toPoint());
    event->accept();
}

void OverlayRoute::mouseReleaseEvent(QMouseEvent *event)
{
    const bool outside = !m_body->geometry().contains(event->position().toPoint());
    if (m_pressOnBarrier && outside && m_options.barrierDismissible)
        close();
    m_pressOnBarrier = false;
    event->accept();
}

void OverlayRoute::keyPressEvent(QKeyEvent *event)
{
    event->accept(); // keys never reach the page under the barrier
}

QList<QWidget *> OverlayRoute::tabStops() const
{
    QList<QWidget *> stops;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // the route. Widgets with a focus proxy are passed over, as focusing them would only focus the
    // proxy.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            stops.append(w);
    }
    return stops;
}

// Qt's default version hands the request to the parent, so Tab in one of the body's controls
// arrives here. Returning true ends the climb before it reaches the window.
bool OverlayRoute::focusNextPrevChild(bool next)
{
    const QList<QWidget *> stops = tabStops();
    if (stops.isEmpty())
        return true; // nowhere to go, and never behind the barrier
    const int at = int(stops.indexOf(QApplication::focusWidget()));
    int to = 0;
    // With the focus on no stop, forward begins at the first and backward at the last. Otherwise
    // the step wraps around: back from 0 among 3 stops is (0 - 1 + 3) % 3 = 2.
    if (at < 0)
        to = next ? 0 : int(stops.size()) - 1;
    else
        to = (at + (next ? 1 : -1) + int(stops.size())) % int(stops.size());
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool OverlayRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize) {
        setGeometry(m_host->rect());
        layoutBody();
    } else if (watched == m_body && event->type() == QEvent::LayoutRequest && !m_closing) {
        // The filter runs before the body has handled the request, so the measuring waits for the
        // event loop, when the body's size hint is up to date. With the route as context, the call
        // is dropped if the route is deleted first.
        QTimer::singleShot(0, this, [this] { layoutBody(); });
    }
    return QWidget::eventFilter(watched, event);
}

Overlay::Overlay(QWidget *window) : QObject(window), m_window(window), m_snackTimer(new QTimer(this))
{
    m_snackTimer->setSingleShot(true);
    connect(m_snackTimer, &QTimer::timeout, this, &Overlay::hideCurrentSnackBar);
    // The window's own filter serves its resizes; the one on the application sees events for any
    // widget ahead of the widget itself. As the window's child, the overlay goes when the window
    // does.
    window->installEventFilter(this);
    qApp->installEventFilter(this);
}

Overlay *Overlay::of(const QWidget *context)
{
    QWidget *window = windowOf(context);
    if (!window)
        return nullptr;
    // The window keeps its overlay in a property, so later calls from any widget in it share one
    // list of routes and one snack bar.
    if (auto *existing = window->property(kOverlayProperty).value<Overlay *>())
        return existing;
    auto *overlay = new Overlay(window);
    window->setProperty(kOverlayProperty, QVariant::fromValue(overlay));
    return overlay;
}

OverlayRoute *Overlay::push(QWidget *host, QWidget *body, OverlayRoute::Kind kind, const OverlayRouteOptions &options)
{
    auto *route = new OverlayRoute(host, body, kind, options);
    m_routes.append(route);
    connect(route, &OverlayRoute::closed, this, [this, route] {
        m_routes.removeAll(route);
        emit routesChanged();
    });
    // start() raises the route over its siblings, the snack bar among them, so the bar is raised
    // again after it.
    route->start();
    raiseSnackBar();
    emit routesChanged();
    return route;
}

OverlayRoute *Overlay::showDialog(QWidget *body, const OverlayRouteOptions &options)
{
    return push(m_window, body, OverlayRoute::Kind::Dialog, options);
}

OverlayRoute *Overlay::showBottomSheet(const QWidget *context, QWidget *body, OverlayRouteOptions options,
                                       bool useRootNavigator)
{
    QWidget *host = m_window;
    if (!useRootNavigator) {
        // The nearest marked ancestor of the context hosts the sheet, so the barrier covers that
        // part alone. With no mark on the way up, the window hosts it.
        for (const QWidget *w = context; w && w != m_window; w = w->parentWidget()) {
            if (w->property(kNavigatorHostProperty).toBool()) {
                host = const_cast<QWidget *>(w);
                break;
            }
        }
    }
    return push(host, body, OverlayRoute::Kind::Sheet, options);
}

QList<OverlayRoute *> Overlay::routes() const
{
    QList<OverlayRoute *> list;
    for (const auto &r : m_routes) {
        if (r && !r->isClosing())
            list.append(r);
    }
    return list;
}

OverlayRoute *Overlay::topRoute() const
{
    const auto list = routes();
    return list.isEmpty() ? nullptr : list.last();
}

// False tells the caller that nothing was open, so the back action is still theirs to handle.
bool Overlay::popTopRoute(const QVariant &result)
{
    OverlayRoute *top = topRoute();
    if (!top)
        return false;
    top->close(result);
    return true;
}

void Overlay::showSnackBar(QWidget *bar, int durationMs)
{
    if (m_snackBar)
        hideCurrentSnackBar();
    // Giving a widget a new parent hides it, so show() has to come later, once the bar has its
    // place.
    bar->setParent(m_window);
    m_snackBar = bar;
    layoutSnackBar();
    bar->show();
    raiseRoutes();
    // Snack bars lie above every barrier, also those of dialogs open now.
    bar->raise();
    m_snackTimer->start(durationMs);
}

void Overlay::hideCurrentSnackBar()
{
    m_snackTimer->stop();
    if (QWidget *bar = m_snackBar) {
        // Forgotten before it is hidden, so events sent by hide() find no current bar to lay out
        // or raise.
        m_snackBar = nullptr;
        bar->hide();
        bar->deleteLater();
    }
}

void Overlay::setNavigatorHost(QWidget *widget) { widget->setProperty(kNavigatorHostProperty, true); }

void Overlay::layoutSnackBar()
{
    if (!m_snackBar)
        return;
    const int width = m_window->width();
    const int height = m_snackBar->hasHeightForWidth() ? m_snackBar->heightForWidth(width) : m_snackBar->sizeHint().height();
    m_snackBar->setGeometry(0, m_window->height() - height, width, height);
}

void Overlay::raiseSnackBar()
{
    if (m_snackBar && m_snackBar->parentWidget() == m_window)
        m_snackBar->raise();
}

void Overlay::raiseRoutes()
{
    // Going from oldest to newest keeps the routes' order among themselves. Those in an inner host
    // are passed over, since raise() works only among siblings.
    for (OverlayRoute *route : routes()) {
        if (route->parentWidget() == m_window)
            route->raise();
    }
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        layoutSnackBar();
        return false;
    }
    // Something raised over the snack bar (a dialog shown again): the bar goes back on top.
    if (event->type() == QEvent::ZOrderChange && m_snackBar && watched != m_snackBar) {
        // The condition above leaves out the bar's own event: raising it sends one too, and
        // reacting to that would never end.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->parentWidget() == m_window)
            raiseSnackBar();
        return false;
    }
    // Tab while the keyboard is nowhere in the newest dialog or sheet (on the window itself, say,
    // once its focused control went away) would walk the page under the barriers, then stay in
    // whichever route it reached first: it goes into the newest one.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        auto *widget = qobject_cast<QWidget *>(watched);
        OverlayRoute *top = tab && widget && widget->window() == m_window ? topRoute() : nullptr;
        const QWidget *host = top ? top->parentWidget() : nullptr;
        // A sheet in an inner host covers only that host, so Tab in controls beside it moves as
        // usual. The window itself counts as well, as it receives the keys when no control has the
        // focus.
        const bool underBarrier = host && (widget == m_window || widget == host || host->isAncestorOf(widget))
                                  && widget != top && !top->isAncestorOf(widget);
        if (underBarrier && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Both Backtab and Tab with Shift mean backward, which is why Shift is not among the
            // modifiers ruled out above.
            top->focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        return false;
    }
    // The back key (Esc, Alt+Left, the mouse's back button) closes the newest dialog or sheet
    // before it reaches the page under it.
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::MouseButtonPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The application's filter also sees objects that are not widgets, such as the native window
    // that gets a mouse press first; the cast leaves them out, so one press closes one route.
    if (!widget || widget->window() != m_window || !topRoute())
        return false;
    if (type == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool back = (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier);
        if (!back)
            return false;
        // Qt sends this event before it looks for shortcuts. Accepting it claims the key, so a
        // shortcut of the page on Esc or Alt+Left does not fire as well.
        event->accept();
        popTopRoute();
        return true;
    }
    if (static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        popTopRoute();
        return true;
    }
    return false;
}
