/*
 * Wraps one child widget in padding and paints a rounded card behind it, filled and thinly
 * outlined in the light theme, outline only in the dark one.
 */
#include "src/schedule/calendar/dialogs/error_block.h"

#include "src/shared/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

ErrorBlock::ErrorBlock(QWidget *child, QWidget *parent) : QWidget(parent), m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->addWidget(child);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Theme::watch(this);
}

void ErrorBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::of(this)->isDark();
    QPainterPath path;
    // The 1-pixel pen is centred on the path, so a 100-pixel width gives a path from 0.5 to 99.5
    // and the stroke stays inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (!dark)
        p.fillPath(path, QColor::fromRgba(0xFFFFCDD2));
    p.setPen(QPen(dark ? QColor::fromRgba(0xFFEF9A9A) : QColor(0, 0, 0, 31), 1));
    p.drawPath(path);
}
