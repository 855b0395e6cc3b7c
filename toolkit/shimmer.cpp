/*
 * Fills a shape with a horizontal gradient whose position follows from the phase alone, so shapes
 * painted with equal bounds at the same moment show one continuous band.
 */
#include "toolkit/shimmer.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>

namespace shimmer {

qreal phaseAt(qint64 ms) { return (ms % kPeriodMs) / qreal(kPeriodMs); }

void paint(QPainter *painter, const QPainterPath &shape, const QRectF &bounds, const QColor &base, const QColor &highlight)
{
    paintAt(painter, shape, bounds, base, highlight, phaseAt(QDateTime::currentMSecsSinceEpoch()));
}

void paintAt(QPainter *painter, const QPainterPath &shape, const QRectF &bounds, const QColor &base,
             const QColor &highlight, qreal t)
{
    // A band a third as wide as the area, travelling from beyond its left edge to beyond its right.
    const qreal width = bounds.width();
    // With left 0 and width 300 the centre runs from -100 to 400 and the gradient reaches 100 to
    // either side, so at phase 0 and 1 the area is plain base and the wrap does not show.
    const qreal centre = bounds.left() - width / 3 + t * (width * 5 / 3);
    QLinearGradient gradient(QPointF(centre - width / 3, 0), QPointF(centre + width / 3, 0));
    gradient.setColorAt(0.0, base);
    gradient.setColorAt(0.35, base);
    gradient.setColorAt(0.5, highlight);
    gradient.setColorAt(0.65, base);
    gradient.setColorAt(1.0, base);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(shape, gradient);
    painter->restore();
}

} // namespace shimmer
