// The outline of chat bubbles: squircle corners with a small tail on the speaker's side.
#pragma once

#include "toolkit/squircle.h"

#include <QColor>
#include <QPainterPath>

#include <optional>

class QPainter;

// The line drawn along the outline. The default style is none, so setting only a colour or a width
// draws nothing.
struct BorderSide
{
    enum class Style { none, solid };
    QColor color = Qt::black;
    qreal width = 0;
    Style style = Style::none;

    static BorderSide none() { return {}; }
    // Width 4 at t = 0.5 becomes 2. At 0 or below the style turns to none, because Qt draws a pen
    // of width 0 as a one-pixel line rather than nothing.
    BorderSide scale(qreal t) const { return {color, width * t, t <= 0 ? Style::none : style}; }
    bool operator==(const BorderSide &) const = default;
};

// A value without setters: scale() and copyWith() return new borders, so one that serves as a hash
// key can't change through them.
class ChatMessageBorder
{
public:
    struct Radii
    {
        // Each corner has its own horizontal and vertical radius, as width and height.
        QSizeF topLeft, topRight, bottomLeft, bottomRight;
        static Radii circular(qreal r) { return {QSizeF(r, r), QSizeF(r, r), QSizeF(r, r), QSizeF(r, r)}; }
        bool operator==(const Radii &) const = default;
    };

    explicit ChatMessageBorder(Radii borderRadius = Radii::circular(0), qreal smoothness = 0, bool outgoing = false,
                               BorderSide side = BorderSide::none());

    const Radii &borderRadius() const { return m_radius; }
    qreal smoothness() const { return m_smoothness; }
    bool outgoing() const { return m_outgoing; }
    const BorderSide &side() const { return m_side; }

    RoundedRect toRoundedRect(const QRectF &rect) const;
    QPainterPath getPath(const RoundedRect &rr) const;
    // The layout direction is ignored here, in getInnerPath() and in paint(): the tail's side
    // depends on `outgoing` alone.
    QPainterPath getOuterPath(const QRectF &rect, Qt::LayoutDirection = Qt::LeftToRight) const;
    QPainterPath getInnerPath(const QRectF &rect, Qt::LayoutDirection = Qt::LeftToRight) const;

    // The path `paint` strokes for `rect`; empty when it strokes nothing.
    QPainterPath strokedPath(const QRectF &rect) const;
    void paint(QPainter *painter, const QRectF &rect, Qt::LayoutDirection = Qt::LeftToRight) const;

    ChatMessageBorder scale(qreal t) const;
    ChatMessageBorder copyWith(std::optional<BorderSide> side = std::nullopt) const;

    bool operator==(const ChatMessageBorder &other) const;
    bool operator!=(const ChatMessageBorder &other) const { return !(*this == other); }

private:
    Radii m_radius;
    qreal m_smoothness;
    bool m_outgoing;
    BorderSide m_side;
};

size_t qHash(const ChatMessageBorder &border, size_t seed = 0);
