/*
 * Makes surfaces and controls answer to mouse, keyboard and focus. TapArea is a complete surface
 * that paints its own states, KeyboardTap adds keys, hover and focus to an existing control
 * through an event filter, and FocusRing lays a ring over a field. The first two register with
 * passLabelPressesTo(), so presses on their plain labels reach the surface beneath. A mouse tap in
 * TapArea runs from PressState::press() through release() to tap(), where the keyboard path also
 * ends.
 */
#include "src/shared/tap_area.h"

#include "src/shared/theme.h"
#include "toolkit/long_press.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

// The dynamic property that marks a surface; insideTapSurface() looks for it on a label's
// ancestors.
const char kPassesLabelPresses[] = "passesLabelPresses";

// Labels that need the mouse themselves: those with links or with text that can be selected or
// edited.
bool showsLinks(const QLabel *label)
{
    return label->openExternalLinks() || label->text().contains(QLatin1String("<a "), Qt::CaseInsensitive)
           || (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextEditable));
}

// Sets the attribute both ways, so a label that has gained a link takes the mouse again when it is
// next marked.
void markLabel(QLabel *label) { label->setAttribute(Qt::WA_TransparentForMouseEvents, !showsLinks(label)); }

// Starts at the parent, so a surface that is itself a label does not count as lying inside itself.
bool insideTapSurface(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (w->property(kPassesLabelPresses).toBool())
            return true;
    return false;
}

// Labels join a surface at any depth and at any time (a box filled after it was placed): each is
// marked when it first shows.
class LabelShowWatch : public QObject
{
protected:
    // Sees the events of the whole application, so the cheap type test comes first, and nothing is
    // swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *label = qobject_cast<QLabel *>(watched); label && insideTapSurface(label))
                markLabel(label);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void passLabelPressesTo(QWidget *surface)
{
    // One watch serves all surfaces. It is made on the first call and installed on qApp, so the
    // application object must exist by then.
    static LabelShowWatch *watch = [] {
        auto *w = new LabelShowWatch;
        w->setParent(qApp);
        qApp->installEventFilter(w);
        return w;
    }();
    Q_UNUSED(watch);
    // Labels already present are marked below; the property lets the watch find those that come
    // later.
    surface->setProperty(kPassesLabelPresses, true);
    for (QLabel *label : surface->findChildren<QLabel *>())
        markLabel(label);
}

bool PressState::press(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    m_down = true;
    m_position = event->position();
    return true;
}

// A release of any button ends the press, but it counts only for the left one: left down, right
// up, left up gives false twice.
bool PressState::release(const QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    return wasDown && event->button() == Qt::LeftButton;
}

TapArea::TapArea(QWidget *parent) : QWidget(parent)
{
    passLabelPressesTo(this);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    Theme::watch(this);
}

void TapArea::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

void TapArea::setOnLongPress(std::function<void()> onLongPress)
{
    // Later calls swap the callback, so one area never has two long-press handlers.
    if (!m_longPress)
        m_longPress = new LongPress(this, std::move(onLongPress));
    else
        m_longPress->setCallback(std::move(onLongPress));
}

void TapArea::setBackground(const QColor &background, std::optional<QColor> border, qreal radius)
{
    m_background = background;
    m_border = border;
    m_radius = radius;
    update();
}

void TapArea::setEnabledTap(bool enabled)
{
    m_enabled = enabled;
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TapArea::tap()
{
    if (m_enabled && m_onTap) {
        auto action = m_onTap; // the action may delete this surface
        action();
    }
}

void TapArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    if (m_background.isValid())
        p.fillPath(path, m_background);
    // A press shows the overlay at full strength and hovering at half: an alpha of 0.2 becomes
    // 0.1. A disabled area shows neither.
    if (m_enabled && (isPressed() || m_hovered)) {
        QColor overlay = m_overlay;
        if (!isPressed())
            overlay.setAlphaF(overlay.alphaF() / 2);
        p.fillPath(path, overlay);
    }
    if (m_border) {
        p.setPen(QPen(*m_border, 1));
        p.drawPath(path);
    }
    if (hasFocus()) {
        p.setPen(QPen(Theme::of(this)->colors().accent, 2));
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
        p.drawPath(ring);
    }
}

void TapArea::mousePressEvent(QMouseEvent *event)
{
    if (m_enabled && m_press.press(event))
        update();
    // The base class ignores the press, so it travels on to the parent as well.
    QWidget::mousePressEvent(event);
}

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool released = m_press.release(event);
    // Repaint before tap(): the action may delete this surface, so nothing here may touch it
    // afterwards.
    update();
    // Letting go outside the surface drops the tap.
    if (released && rect().contains(event->position().toPoint()))
        tap();
}

void TapArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        tap();
    else
        QWidget::keyPressEvent(event);
}

void TapArea::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TapArea::leaveEvent(QEvent *event)
{
    m_hovered = false;
    m_press.cancel();
    update();
    QWidget::leaveEvent(event);
}

// Being a child of the control, the filter goes when the control does. The callback is run for
// keys alone; mouse clicks remain the control's own business.
KeyboardTap::KeyboardTap(QWidget *control, std::function<void()> onTap)
    : QObject(control), m_control(control), m_onTap(std::move(onTap))
{
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
    passLabelPressesTo(control);
    setActive(true);
}

void KeyboardTap::setActive(bool active)
{
    m_active = active;
    m_control->setFocusPolicy(active ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the policy does not take focus away. Without this an inactive control would keep
    // its ring while ignoring the keys.
    if (!active && m_control->hasFocus())
        m_control->clearFocus();
    m_control->update();
}

QColor KeyboardTap::hoverTint(const QWidget *control, bool pressed)
{
    QColor tint = Theme::of(control)->isDark() ? QColor(Qt::white) : QColor(Qt::black);
    // Out of 255, so about 12 percent when pressed and 6 when hovered.
    tint.setAlpha(pressed ? 31 : 15);
    return tint;
}

// An invalid `colour` means the theme's accent. The painter's pen, brush and hints are restored,
// so callers can paint on as before.
void KeyboardTap::paintFocusRing(QPainter &painter, const QWidget *control, const QPainterPath &shape, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour.isValid() ? colour : Theme::of(control)->colors().accent, 2));
    painter.drawPath(shape);
    painter.restore();
}

QPainterPath KeyboardTap::ringShape(const QWidget *control, qreal radius)
{
    // The pen is 2 wide and reaches 1 pixel beyond the path, so an inset of 1.5 leaves half a
    // pixel to the control's edge.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(control->rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
    return shape;
}

// Meant for the control's own paint code: the ring goes over the hover tint, which shows even
// while inactive.
void KeyboardTap::paintStates(QPainter &painter, const QPainterPath &shape) const
{
    if (m_hovered)
        painter.fillPath(shape, hoverTint(m_control));
    if (m_control->hasFocus())
        paintFocusRing(painter, m_control, shape);
}

bool KeyboardTap::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys with Ctrl, Alt or Meta pass through, leaving shortcuts to others.
        if (m_active && isActivationKey(key->key()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Holding the key taps once: the repeats are swallowed without running the callback.
            if (!key->isAutoRepeat() && m_onTap)
                m_onTap();
            // Consumed, so a control with key handling of its own, such as a button on Space, does
            // not act a second time.
            return true;
        }
        break;
    }
    case QEvent::HoverEnter:
        m_hovered = true;
        m_control->update();
        break;
    case QEvent::HoverLeave:
        m_hovered = false;
        m_control->update();
        break;
    case QEvent::FocusIn: {
        // Tab from outside a scroll area (the app bar) does not scroll it: bring the control into view.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The nearest scroll area whose content holds the control is scrolled, and the search ends
        // there. Focus from a click needs no scrolling.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            for (QWidget *p = m_control->parentWidget(); p; p = p->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(p); area && area->widget() && area->widget()->isAncestorOf(m_control)) {
                    area->ensureWidgetVisible(m_control);
                    break;
                }
        m_control->update();
        break;
    }
    case QEvent::FocusOut:
        m_control->update();
        break;
    default:
        break;
    }
    // Hover and focus events go on to the control, which still needs them.
    return QObject::eventFilter(watched, event);
}


// The ring is a child of `around`, or of the field without one, and covers it whole. With a
// separate `around` the field must live as long as the ring, since painting reads its focus.
FocusRing::FocusRing(QWidget *field, qreal radius, std::function<QColor()> colour, QWidget *around)
    : QWidget(around ? around : field), m_field(field), m_around(around ? around : field), m_radius(radius),
      m_colour(std::move(colour))
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(m_around->rect());
    field->installEventFilter(this);
    // When both are the same widget, one filter serves both tests in eventFilter().
    if (m_around != field)
        m_around->installEventFilter(this);
    raise();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_around && event->type() == QEvent::Resize)
        setGeometry(m_around->rect());
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Siblings added since the last focus change may lie above the ring.
        raise();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    // The ring widget stays in place without focus and simply paints nothing.
    if (!m_field->hasFocus())
        return;
    QPainter p(this);
    QPainterPath ring;
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), m_radius, m_radius);
    // The colour is asked at each paint; without a function the theme's accent is used.
    if (m_colour) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(m_colour(), 2));
        p.drawPath(ring);
    } else {
        KeyboardTap::paintFocusRing(p, this, ring);
    }
}
