// The quiz-battle play card's states and the layer targets it moves between (no pixels here).
#pragma once

#include <QColor>

// Placement of one layer: distances from the card's edges, height and opacity.
struct PlayCardLayer
{
    qreal left = 0;
    qreal right = 0;
    qreal bottom = 0;
    qreal height = 0;
    qreal opacity = 1;
    bool operator==(const PlayCardLayer &) const = default;
};

struct PlayCardFrame
{
    PlayCardLayer city;         // left and right both apply
    PlayCardLayer maleShadow;   // left applies
    PlayCardLayer male;
    PlayCardLayer femaleShadow; // right applies
    PlayCardLayer female;
    QColor headerForeground;    // icon and title
    QColor headerCount;         // count and its icon
    QColor divider;
    // Behind the header: none while idle; deep teal once active in the light theme, where the
    // header turns white over the white card.
    QColor headerBand = QColor(0x15, 0x74, 0x8C, 0);
    bool operator==(const PlayCardFrame &) const = default;

    static PlayCardFrame target(bool active, bool dark);
    // Part way from `from` to `to`, `t` 0..1 (already eased).
    static PlayCardFrame lerp(const PlayCardFrame &from, const PlayCardFrame &to, qreal t);
};

// What the card's states controller holds: the card is active while any is set.
class PlayCardStates
{
public:
    static constexpr int kAnimationMs = 250;
    static constexpr int kCityHeight = 70;

    void setHovered(bool on) { m_hovered = on; }
    void setFocused(bool on) { m_focused = on; }
    void setPressed(bool on) { m_pressed = on; }
    bool hovered() const { return m_hovered; }
    bool focused() const { return m_focused; }
    bool pressed() const { return m_pressed; }
    bool active() const { return m_hovered || m_focused || m_pressed; }
    // The highlight is drawn while hovered or pressed.
    bool highlighted() const { return m_hovered || m_pressed; }
    static QColor border(bool pressed, bool dark);

private:
    bool m_hovered = false;
    bool m_focused = false;
    bool m_pressed = false;
};
