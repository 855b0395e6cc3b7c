// Squircle (smoothly curved) corners: the corner geometry and the outline path every control uses.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

enum class CornerLocation { tl, tr, bl, br };

// A rectangle with one elliptical radius per corner.
struct RoundedRect
{
    QRectF rect;
    QSizeF tl, tr, bl, br;

    static RoundedRect uniform(const QRectF &rect, qreal radius);
    QSizeF radius(CornerLocation location) const;
    bool allRadiiZero() const;
};

// The geometry of one smoothed corner; lengths in logical pixels, angles in degrees.
class Corner
{
public:
    Corner(const RoundedRect &rr, CornerLocation location, qreal smoothness);

    qreal shortestSide = 0;
    qreal radius = 0;
    qreal p = 0;
    qreal a = 0;
    qreal b = 0;
    qreal c = 0;
    qreal d = 0;
    qreal angleBezier = 0;
    qreal angleCircle = 0;

private:
    static qreal getRadius(const RoundedRect &rr, CornerLocation location, qreal shortestSide);
};

namespace squircle {

// The rectangle with plain circular or elliptical corners, each corner its own radii.
QPainterPath roundedRectPath(const RoundedRect &rr);

// Where a bubble's tail sits; None gives the plain squircle outline.
enum class Tail { None, BottomRight, TopLeft };

// The smoothed outline; with a tail, the body is moved in by 10 on the tail's side.
QPainterPath path(const RoundedRect &rr, qreal smoothness, Tail tail = Tail::None);

// The plain squircle of `rect` with one radius on every corner and full smoothing by default.
QPainterPath path(const QRectF &rect, qreal radius, qreal smoothness = 1.0);

// The top corners only (bottom sheets): a plain rounded top with square bottom corners.
QPainterPath topRoundedPath(const QRectF &rect, qreal radius);

} // namespace squircle
