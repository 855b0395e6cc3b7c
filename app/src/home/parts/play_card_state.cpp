/*
 * Works out how the play card looks at rest and when active, and blends between the two. target()
 * returns a complete frame for a state and theme, and lerp() mixes two such frames field by field,
 * so a new field must be added to both. The border is chosen separately and isn't blended.
 */
#include "src/home/parts/play_card_state.h"

namespace {

const QColor kDeepTeal = QColor::fromRgba(0xFF15748C);
const QColor kGrey400 = QColor::fromRgba(0xFFBDBDBD);
const QColor kDarkBorder = QColor::fromRgba(0xFF171619);

QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Gives a at t = 0 and b at t = 1. There is no clamping, so a t outside that range runs past the
// ends.
qreal mix(qreal a, qreal b, qreal t) { return a + (b - a) * t; }

// Channels are mixed without weighting by alpha, so a colour fading from transparent needs the
// right RGB at alpha 0 too.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(mix(a.redF(), b.redF(), t), mix(a.greenF(), b.greenF(), t), mix(a.blueF(), b.blueF(), t),
                            mix(a.alphaF(), b.alphaF(), t));
}

PlayCardLayer mix(const PlayCardLayer &a, const PlayCardLayer &b, qreal t)
{
    return {mix(a.left, b.left, t), mix(a.right, b.right, t), mix(a.bottom, b.bottom, t), mix(a.height, b.height, t),
            mix(a.opacity, b.opacity, t)};
}

} // namespace

PlayCardFrame PlayCardFrame::target(bool active, bool dark)
{
    PlayCardFrame f;
    const qreal h = PlayCardStates::kCityHeight;
    if (!active) {
        f.city = {0, 0, 0, h, dark ? 0.35 : 0.25};
        f.maleShadow = {22, 0, 0, 100, 0.25};
        f.male = {15, 0, 0, 110, 1};
        f.femaleShadow = {0, 22, 0, 100, 0.25};
        f.female = {0, 15, 0, 110, 1};
    } else {
        // Negative distances push a layer past the card's edges: the city grows by 80 on each side
        // and sinks by 20 while its height stays the same.
        f.city = {-80, -80, -20, h, dark ? 0.5 : 1.0};
        f.maleShadow = {-15, 0, -10, 120, 1};
        f.male = {0, 0, -5, 115, 1};
        f.femaleShadow = {0, -15, -10, 120, 1};
        f.female = {0, 0, -5, 115, 1};
    }
    const QColor white(Qt::white);
    if (dark) {
        f.headerForeground = white;
        f.headerCount = withAlpha(white, 0.8);
        f.divider = withAlpha(white, active ? 0.5 : 0.7);
    } else if (active) {
        f.headerForeground = white;
        f.headerCount = white;
        f.divider = withAlpha(white, 0.5);
        // Set only here. Other frames keep the default, the same teal at alpha 0, so the band
        // fades in without a shift in hue.
        f.headerBand = kDeepTeal;
    } else {
        f.headerForeground = kDeepTeal;
        f.headerCount = kDeepTeal;
        f.divider = withAlpha(kDeepTeal, 0.5);
    }
    return f;
}

PlayCardFrame PlayCardFrame::lerp(const PlayCardFrame &a, const PlayCardFrame &b, qreal t)
{
    PlayCardFrame f;
    // Halfway from idle to active in the light theme, the city's opacity is 0.625 (between 0.25
    // and 1) and its bottom is -10.
    f.city = mix(a.city, b.city, t);
    f.maleShadow = mix(a.maleShadow, b.maleShadow, t);
    f.male = mix(a.male, b.male, t);
    f.femaleShadow = mix(a.femaleShadow, b.femaleShadow, t);
    f.female = mix(a.female, b.female, t);
    f.headerForeground = mix(a.headerForeground, b.headerForeground, t);
    f.headerCount = mix(a.headerCount, b.headerCount, t);
    f.divider = mix(a.divider, b.divider, t);
    f.headerBand = mix(a.headerBand, b.headerBand, t);
    return f;
}

QColor PlayCardStates::border(bool pressed, bool dark)
{
    // A press overrides the theme; hover and focus alone leave the border as it is.
    if (pressed)
        return kDeepTeal;
    return dark ? kDarkBorder : kGrey400;
}
