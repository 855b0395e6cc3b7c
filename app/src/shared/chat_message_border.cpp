/*
 * Builds the outline of a chat bubble and strokes it. The outer, inner and stroked outlines differ
 * only in how far the rectangle is inset; each then goes through toRoundedRect() and getPath(),
 * which adds the tail at the bottom right for outgoing messages and at the top left for others.
 */
#include "src/shared/chat_message_border.h"

#include <QHash>
#include <QPainter>

ChatMessageBorder::ChatMessageBorder(Radii borderRadius, qreal smoothness, bool outgoing, BorderSide side)
    : m_radius(borderRadius), m_smoothness(smoothness), m_outgoing(outgoing), m_side(side)
{
}

RoundedRect ChatMessageBorder::toRoundedRect(const QRectF &rect) const
{
    return {rect, m_radius.topLeft, m_radius.topRight, m_radius.bottomLeft, m_radius.bottomRight};
}

QPainterPath ChatMessageBorder::getPath(const RoundedRect &rr) const
{
    return squircle::path(rr, m_smoothness, m_outgoing ? squircle::Tail::BottomRight : squircle::Tail::TopLeft);
}

QPainterPath ChatMessageBorder::getOuterPath(const QRectF &rect, Qt::LayoutDirection) const
{
    return getPath(toRoundedRect(rect));
}

QPainterPath ChatMessageBorder::getInnerPath(const QRectF &rect, Qt::LayoutDirection) const
{
    const qreal w = m_side.width;
    // Inset by the full line width on each side, while the corner radii stay as they are.
    return getPath(toRoundedRect(rect.adjusted(w, w, -w, -w)));
}

QPainterPath ChatMessageBorder::strokedPath(const QRectF &rect) const
{
    if (rect.left() >= rect.right() || rect.top() >= rect.bottom() || m_side.style == BorderSide::Style::none)
        return {};
    // A pen is centred on its path, so half the width of inset keeps the line inside the
    // rectangle. With width 2, a rectangle from 0 to 100 is stroked along 1 to 99 and its straight
    // edges cover 0 to 100.
    const qreal half = m_side.width / 2;
    return getPath(toRoundedRect(rect.adjusted(half, half, -half, -half)));
}

void ChatMessageBorder::paint(QPainter *painter, const QRectF &rect, Qt::LayoutDirection) const
{
    const QPainterPath path = strokedPath(rect);
    if (path.isEmpty())
        return;
    // The saved state gives the caller back its own pen, brush and render hints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(m_side.color, m_side.width));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->restore();
}

ChatMessageBorder ChatMessageBorder::scale(qreal t) const
{
    const auto s = [t](QSizeF r) { return r * t; };
    return ChatMessageBorder({s(m_radius.topLeft), s(m_radius.topRight), s(m_radius.bottomLeft), s(m_radius.bottomRight)},
                             0, m_outgoing, m_side.scale(t));
}

ChatMessageBorder ChatMessageBorder::copyWith(std::optional<BorderSide> side) const
{
    // No value keeps the present side; to remove the line, pass BorderSide::none().
    return ChatMessageBorder(m_radius, m_smoothness, m_outgoing, side.value_or(m_side));
}

bool ChatMessageBorder::operator==(const ChatMessageBorder &other) const
{
    if (this == &other)
        return true;
    return m_smoothness == other.m_smoothness && m_radius == other.m_radius && m_side == other.m_side
        && m_outgoing == other.m_outgoing;
}

size_t qHash(const ChatMessageBorder &border, size_t seed)
{
    // Reads the same fields that operator== compares, so a field added to one belongs in the other
    // too.
    const auto &r = border.borderRadius();
    return qHashMulti(seed, border.smoothness(), r.topLeft.width(), r.topLeft.height(), r.topRight.width(),
                      r.topRight.height(), r.bottomLeft.width(), r.bottomLeft.height(), r.bottomRight.width(),
                      r.bottomRight.height(), border.outgoing(), border.side().width, border.side().color.rgba(),
                      int(border.side().style));
}
