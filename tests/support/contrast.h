// Colour contrast as the accessibility guidelines count it, for tests that read rendered pixels.
#pragma once

#include <QColor>
#include <cmath>

namespace contrast {

inline qreal luminance(QRgb c)
{
    const auto ch = [](int v) {
        const qreal s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(qRed(c)) + 0.7152 * ch(qGreen(c)) + 0.0722 * ch(qBlue(c));
}

inline qreal ratio(QRgb a, QRgb b)
{
    const qreal x = luminance(a), y = luminance(b);
    return (qMax(x, y) + 0.05) / (qMin(x, y) + 0.05);
}

} // namespace contrast
