/*
 * Paints the rounded band behind app bar text and picks the hover tint that suits it. The theme's
 * appBarBand colour is read at each call, and an alpha of 0 there means no band. AppBarBand wraps
 * one child and paints through the same function.
 */
#include "src/shared/app_bar_band.h"

#include "src/shared/theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace app_bar_band {

void paint(QPainter &painter, const QRectF &rect, qreal radius)
{
    const QColor color = Theme::instance()->colors().appBarBand;
    if (color.alpha() == 0)
        return;
    // The painter belongs to the caller, so its pen, brush and hints are put back afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

QColor hoverTint()
{
    return Theme::instance()->colors().appBarBand.alpha() > 0 ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 31);
}

} // namespace app_bar_band

AppBarBand::AppBarBand(QWidget *child, qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    setObjectName(QStringLiteral("appBarBand"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    row->addWidget(child);
    // Keeps a layout from stretching the band beyond the size its child and margins need.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    Theme::watch(this);
}

void AppBarBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    app_bar_band::paint(p, QRectF(rect()), m_radius);
}
