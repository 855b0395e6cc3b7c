// Colour contrast as the accessibility guidelines count it, for tests that read rendered pixels.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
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

// The commonest colour of `rect` in `image` (the background of what is drawn there) and the
// strongest contrast of any pixel of `rect` against it: for a text, its core pixels.
inline qreal textContrast(const QImage &image, const QRect &rect, QRgb *background = nullptr)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    if (background)
        *background = common;
    qreal best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, ratio(it.key(), common));
    return best;
}

// The text contrast of `widget` as its window shows it: its contents rect in a grab of the window.
inline qreal shown(QWidget *widget, QRgb *background = nullptr)
{
    QWidget *top = widget->window();
    const QRect area = widget->contentsRect();
    return textContrast(top->grab().toImage(), QRect(widget->mapTo(top, area.topLeft()), area.size()), background);
}

// Why `widget` fails as text of `minimum` contrast ("«what» 2.68:1 on #ffffff"); empty when it reads.
inline QString below(QWidget *widget, const QString &what, qreal minimum = 4.5)
{
    QRgb background = 0;
    const qreal found = shown(widget, &background);
    if (found >= minimum)
        return {};
    return QStringLiteral("«%1» %2:1 on %3").arg(what).arg(found, 0, 'f', 2).arg(QColor(background).name());
}

} // namespace contrast
