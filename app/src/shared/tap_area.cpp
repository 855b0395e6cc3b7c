#include "src/shared/tap_area.h"

#include "src/shared/theme.h"
#include "toolkit/long_press.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

TapArea::TapArea(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    Theme::watch(this);
}

void TapArea::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

void TapArea::setOnLongPress(std::function<void()> onLongPress)
{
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
    if (m_enabled && m_onTap)
        m_onTap();
}

void TapArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    if (m_background.isValid())
        p.fillPath(path, m_background);
    if (m_enabled && (m_pressed || m_hovered)) {
        QColor overlay = m_overlay;
        if (!m_pressed)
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
    if (event->button() == Qt::LeftButton && m_enabled) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton && wasPressed && rect().contains(event->position().toPoint()))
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
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}
