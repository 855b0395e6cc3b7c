// The shimmer over placeholder shapes: a highlight sweeping left to right every 1.5 s.
#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

namespace shimmer {
constexpr int kPeriodMs = 1500;
// Fills `shape` with the sweep between `base` and `highlight` at the current moment; `bounds`
// is the area the sweep crosses.
void paint(QPainter *painter, const QPainterPath &shape, const QRectF &bounds, const QColor &base, const QColor &highlight);
// The same sweep at a given phase, 0 to 1 (for a single sweep driven by its own animation).
void paintAt(QPainter *painter, const QPainterPath &shape, const QRectF &bounds, const QColor &base,
             const QColor &highlight, qreal phase);
// The sweep's position, 0 to 1, at `ms` milliseconds.
qreal phaseAt(qint64 ms);
} // namespace shimmer
