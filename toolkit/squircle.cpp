/*
 * Builds outlines of rectangles whose corners ease into the straight edges instead of starting
 * abruptly as circular arcs. Corner turns a radius and a smoothness into lengths and angles, and
 * path() uses them to draw each corner as a Bézier curve, a shorter arc and a mirrored Bézier
 * curve, clockwise from the middle of the top edge. A corner can give way to a small pointed tail.
 * Without smoothing or radii the work goes to roundedRectPath(), which uses plain arcs.
 */
#include "toolkit/squircle.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kTail = 10.0;

qreal rad(qreal degrees) { return qDegreesToRadians(degrees); }

// Arc on the circle of `radius` around (cx, cy); angles clockwise on screen from +x, Qt's are
// counter-clockwise, hence the signs.
void arc(QPainterPath &path, qreal cx, qreal cy, qreal radius, qreal start, qreal sweep)
{
    path.arcTo(QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), -start, -sweep);
}

} // namespace

RoundedRect RoundedRect::uniform(const QRectF &rect, qreal radius)
{
    const QSizeF r(radius, radius);
    return {rect, r, r, r, r};
}

QSizeF RoundedRect::radius(CornerLocation location) const
{
    switch (location) {
    case CornerLocation::tl: return tl;
    case CornerLocation::tr: return tr;
    case CornerLocation::bl: return bl;
    case CornerLocation::br: return br;
    }
    return {};
}

bool RoundedRect::allRadiiZero() const
{
    for (const QSizeF &r : {tl, tr, bl, br}) {
        if (r.width() != 0 || r.height() != 0)
            return false;
    }
    return true;
}

// Smoothed corners are circular, so an elliptical radius counts as its smaller side. Negative
// values become 0, and the cap at half the shortest side keeps neighbouring arcs apart.
qreal Corner::getRadius(const RoundedRect &rr, CornerLocation location, qreal shortestSide)
{
    const QSizeF r = rr.radius(location);
    qreal radius = std::min(r.width(), r.height());
    radius = std::max<qreal>(radius, 0);
    return std::min(radius, shortestSide / 2);
}

Corner::Corner(const RoundedRect &rr, CornerLocation location, qreal smoothness)
{
    const qreal s = smoothness;
    shortestSide = std::min(std::abs(rr.rect.width()), std::abs(rr.rect.height()));
    radius = getRadius(rr, location, shortestSide);
    // p is how much of the edge the corner takes up. Radius 20 with smoothness 0.6 on a side of
    // 100 gives 32, while radius 40 would need 64 and is held at 50.
    p = std::min(shortestSide / 2, (1 + s) * radius);
    // Above a quarter of the side, room for easing runs out, so k fades it from 1 to 0 at half the
    // side, where a plain quarter circle remains. Radius 40 on side 100 gives k = 0.4. A side of 0
    // gives radius 0 and takes the other branch, avoiding a division by zero.
    if (radius > shortestSide / 4) {
        const qreal k = 1 - (radius - shortestSide / 4) / (shortestSide / 4);
        angleBezier = 45 * s * k;
        angleCircle = 90 * (1 - s * k);
    } else {
        angleBezier = 45 * s;
        angleCircle = 90 * (1 - s);
    }
    // c and d are the last Bézier leg along and away from the edge. Their ratio is the tangent of
    // angleBezier, so the curve meets the arc without a kink.
    c = radius * std::tan(rad(angleBezier / 2)) * std::cos(rad(angleBezier));
    d = c * std::tan(rad(angleBezier));
    // Despite the name, this is the arc's extent along one axis. With a, b, c and d it adds up to
    // p: for radius 20, smoothness 0.6 and p 32, about 11.2 + 5.6 + 4.3 + 8.7 + 2.2.
    const qreal arcLength = std::sin(rad(angleCircle / 2)) * radius * std::sqrt(2.0);
    b = (p - arcLength - c - d) / 3;
    a = 2 * b;
}

namespace squircle {

QPainterPath roundedRectPath(const RoundedRect &rr)
{
    const QRectF r = rr.rect;
    QPainterPath path;
    // Each radius is held to half its side so that neighbouring corners cannot overlap. Width and
    // height must not be negative, because std::clamp needs its bounds in order.
    const auto clampR = [&](QSizeF s) {
        return QSizeF(std::clamp<qreal>(s.width(), 0, r.width() / 2), std::clamp<qreal>(s.height(), 0, r.height() / 2));
    };
    const QSizeF tl = clampR(rr.tl), tr = clampR(rr.tr), br = clampR(rr.br), bl = clampR(rr.bl);
    path.moveTo(r.left() + tl.width(), r.top());
    path.lineTo(r.right() - tr.width(), r.top());
    if (!tr.isNull())
        path.arcTo(QRectF(r.right() - 2 * tr.width(), r.top(), 2 * tr.width(), 2 * tr.height()), 90, -90);
    path.lineTo(r.right(), r.bottom() - br.height());
    if (!br.isNull())
        path.arcTo(QRectF(r.right() - 2 * br.width(), r.bottom() - 2 * br.height(), 2 * br.width(), 2 * br.height()), 0, -90);
    path.lineTo(r.left() + bl.width(), r.bottom());
    if (!bl.isNull())
        path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl.height(), 2 * bl.width(), 2 * bl.height()), 270, -90);
    path.lineTo(r.left(), r.top() + tl.height());
    if (!tl.isNull())
        path.arcTo(QRectF(r.left(), r.top(), 2 * tl.width(), 2 * tl.height()), 180, -90);
    path.closeSubpath();
    return path;
}

QPainterPath path(const RoundedRect &rr, qreal smoothness, Tail tail)
{
    // This returns before tail is looked at, so a shape without smoothing or radii is drawn
    // without one.
    if (smoothness == 0 || rr.allRadiiZero())
        return roundedRectPath(rr);

    const qreal L = rr.rect.left(), T = rr.rect.top(), R = rr.rect.right(), B = rr.rect.bottom();
    const qreal W = R - L, H = B - T;
    const qreal hw = W / 2, hh = H / 2;
    const Corner tl(rr, CornerLocation::tl, smoothness);
    const Corner tr(rr, CornerLocation::tr, smoothness);
    const Corner br(rr, CornerLocation::br, smoothness);
    const Corner bl(rr, CornerLocation::bl, smoothness);
    // The body's edge moves inwards by the tail's width, so the tail's tip lands on the original
    // rectangle's edge.
    const qreal xL = tail == Tail::TopLeft ? L + kTail : L;
    const qreal xR = tail == Tail::BottomRight ? R - kTail : R;

    QPainterPath p;
    p.moveTo(xL + hw, T);

    // top right
    p.lineTo(xL + std::max(hw, W - tr.p), T);
    // Both control points lie on the top edge, so the curve leaves it without a bend. For radius
    // 20 and smoothness 0.6 they are 20.8 and 15.2 from the right edge, and the curve ends 10.9
    // from it and 2.2 down.
    p.cubicTo(xR - (tr.p - tr.a), T, xR - (tr.p - tr.a - tr.b), T, xR - (tr.p - tr.a - tr.b - tr.c), T + tr.d);
    // The arc starts where the curve ended. In the same example it runs from 297 degrees through
    // 36, leaving 27 on either side to the curves.
    arc(p, xR - tr.radius, T + tr.radius, tr.radius, 270 + tr.angleBezier, 90 - 2 * tr.angleBezier);
    p.cubicTo(xR, T + (tr.p - tr.a - tr.b), xR, T + (tr.p - tr.a), xR, T + std::min(tr.p, hh));

    // bottom right
    if (tail == Tail::BottomRight) {
        // The tail replaces the corner, so br is not used here: the outline slopes out to the
        // rectangle's corner and returns along the bottom edge.
        p.lineTo(xR, T + H - kTail);
        p.lineTo(xR + kTail, T + H);
        p.lineTo(xR, T + H);
    } else {
        p.lineTo(xR, T + std::max(hh, H - br.p));
        p.cubicTo(xR, B - (br.p - br.a), xR, B - (br.p - br.a - br.b), xR - br.d, B - (br.p - br.a - br.b - br.c));
        arc(p, xR - br.radius, B - br.radius, br.radius, br.angleBezier, 90 - 2 * br.angleBezier);
        p.cubicTo(xR - (br.p - br.a - br.b), B, xR - (br.p - br.a), B, xL + std::max(hw, W - br.p), B);
    }

    // bottom left
    p.lineTo(xL + std::min(hw, bl.p), B);
    p.cubicTo(xL + (bl.p - bl.a), B, xL + (bl.p - bl.a - bl.b), B, xL + (bl.p - bl.a - bl.b - bl.c), B - bl.d);
    arc(p, xL + bl.radius, B - bl.radius, bl.radius, 90 + bl.angleBezier, 90 - 2 * bl.angleBezier);
    p.cubicTo(xL, B - (bl.p - bl.a - bl.b), xL, B - (bl.p - bl.a), xL, T + std::max(hh, H - bl.p));

    // top left
    if (tail == Tail::TopLeft) {
        p.lineTo(xL, T + kTail);
        // Closing the path then draws the top edge from the tip back to the starting point.
        p.lineTo(xL - kTail, T);
    } else {
        p.lineTo(xL, T + std::min(hh, tl.p));
        p.cubicTo(xL, T + (tl.p - tl.a), xL, T + (tl.p - tl.a - tl.b), xL + tl.d, T + (tl.p - tl.a - tl.b - tl.c));
        arc(p, xL + tl.radius, T + tl.radius, tl.radius, 180 + tl.angleBezier, 90 - 2 * tl.angleBezier);
        p.cubicTo(xL + (tl.p - tl.a - tl.b), T, xL + (tl.p - tl.a), T, xL + std::min(hw, tl.p), T);
    }
    p.closeSubpath();
    return p;
}

QPainterPath path(const QRectF &rect, qreal radius, qreal smoothness)
{
    return path(RoundedRect::uniform(rect, radius), smoothness);
}

// The corners given an empty size stay square, and the rounded ones are plain arcs without
// smoothing.
QPainterPath topRoundedPath(const QRectF &rect, qreal radius)
{
    const QSizeF r(radius, radius);
    return roundedRectPath({rect, r, r, QSizeF(), QSizeF()});
}

} // namespace squircle
