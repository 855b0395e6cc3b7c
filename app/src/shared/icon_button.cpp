/*
 * Draws one glyph, with a rounded wash behind it while hovered, pressed or focused, and runs a
 * callback when activated. A left press only arms the button through m_down; click() follows on a
 * release inside the bounds, so dragging off cancels it. Space, Return and Enter call click()
 * directly.
 */
#include "src/shared/icon_button.h"

#include "src/shared/theme.h"
#include "toolkit/squircle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

IconButton::IconButton(IconData icon, int iconSize, std::function<QColor()> color, std::function<void()> onTap,
                       QWidget *parent)
    : QWidget(parent), m_icon(icon), m_iconSize(iconSize), m_color(std::move(color)), m_onTap(std::move(onTap))
{
    // Leaves 8 pixels on each side of the glyph: an icon of 24 gives a box of 40.
    setFixedSize(iconSize + 16, iconSize + 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    Theme::watch(this);
}

void IconButton::setBoxSize(int size) { setFixedSize(size, size); }

void IconButton::setIcon(IconData icon)
{
    m_icon = icon;
    update();
}

void IconButton::setFill(bool fill)
{
    m_fill = fill;
    update();
}

void IconButton::setColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

void IconButton::click()
{
    if (m_onTap)
        m_onTap();
}

void IconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Asked on each paint, so a theme change needs only a repaint; an empty function falls back to
    // the palette.
    const QColor color = m_color ? m_color() : palette().color(QPalette::WindowText);
    if (m_down || m_hover || hasFocus()) {
        QColor ink = color;
        ink.setAlpha(m_down ? 46 : 20);
        p.fillPath(squircle::path(QRectF(rect()), m_rippleRadius), ink);
    }
    Icons::paint(&p, rect(), m_icon, m_iconSize, color, Icons::Options{400, m_fill});
}

void IconButton::mousePressEvent(QMouseEvent *event)
{
    // Pressing any other button disarms a pending tap.
    m_down = event->button() == Qt::LeftButton;
    update();
    event->accept();
}

void IconButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasDown = m_down;
    m_down = false;
    update();
    event->accept();
    // Comes last, so the callback finds the button already released.
    if (wasDown && rect().contains(event->position().toPoint()))
        click();
}

void IconButton::enterEvent(QEnterEvent *)
{
    m_hover = true;
    update();
}

void IconButton::leaveEvent(QEvent *)
{
    m_hover = false;
    m_down = false;
    update();
}

void IconButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        click();
    else
        QWidget::keyPressEvent(event);
}
