/*
 * Fills a strip one pixel high with a colour looked up at each paint, so a theme change needs no
 * more than a repaint.
 */
#include "src/shared/divider.h"

#include "src/shared/theme.h"

#include <QPainter>

Divider::Divider(std::function<QColor()> color, QWidget *parent) : QWidget(parent), m_color(std::move(color))
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::watch(this);
}

QColor Divider::color() const { return m_color ? m_color() : Theme::of(this)->colors().divider; }

void Divider::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), color()); }
