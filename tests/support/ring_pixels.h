// Counting a focus ring in a grabbed picture: rings are drawn in the accent colour (0x0098B8,
// the same in both themes).
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace ring_pixels {

inline bool isAccent(const QColor &c)
{
    return qAbs(c.red() - 0x00) < 40 && qAbs(c.green() - 0x98) < 40 && qAbs(c.blue() - 0xB8) < 40;
}

// Accent pixels of `rect` (device pixels; all of the image when empty).
inline int count(const QImage &image, QRect rect = {})
{
    rect = rect.isEmpty() ? image.rect() : rect & image.rect();
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += isAccent(image.pixelColor(x, y));
    return n;
}

} // namespace ring_pixels
