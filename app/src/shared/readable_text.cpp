/*
 * Computes WCAG contrast and, for a colour that reads too weakly, searches for the smallest shift
 * toward black or white that suffices. Translucent colours are flattened onto a surface with
 * over() before ratio() compares luminances.
 */
#include "readable_text.h"

#include "theme.h"

#include <cmath>

namespace {

qreal luminance(const QColor &c)
{
    const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

qreal ratio(const QColor &a, const QColor &b)
{
    const qreal x = luminance(a), y = luminance(b);
    return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The 8-bit colour a step `t` of the way from `from` to `to`.
QColor toward(const QColor &from, const QColor &to, qreal t)
{
    const auto step = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(step(from.red(), to.red()), step(from.green(), to.green()), step(from.blue(), to.blue()));
}

} // namespace

qreal contrastOn(const QColor &text, const QColor &background) { return ratio(over(text, background), background); }

QColor readableText(const QColor &color, qreal minimum)
{
    const ThemeColors &c = Theme::instance()->colors();
    const QColor surfaces[] = {c.background, c.surface, c.dialog, c.sheet, c.listTile};
    // Starts at the highest possible ratio; the weakest of the five surfaces decides.
    const auto worst = [&](const QColor &text) {
        qreal least = 21;
        for (const QColor &s : surfaces)
            least = qMin(least, ratio(over(text, s), s));
        return least;
    };
    if (worst(color) >= minimum)
        return color;
    // Flattened first, because toward() mixes only red, green and blue and drops alpha.
    const QColor base = over(color, c.surface);
    const QColor end = Theme::instance()->isDark() ? QColor(Qt::white) : QColor(Qt::black);
    // The least step toward the end that reads on all of them.
    qreal lo = 0, hi = 1;
    // Sixteen halvings narrow the step to 1/65536, finer than 8-bit channels can show. `hi` moves
    // only to steps that pass: failing at 0.5 and passing at 0.75 leaves the range 0.5 to 0.75.
    for (int i = 0; i < 16; ++i) {
        const qreal mid = (lo + hi) / 2;
        (worst(toward(base, end, mid)) >= minimum ? hi : lo) = mid;
    }
    return toward(base, end, hi);
}
