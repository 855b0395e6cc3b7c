// Text in a fixed colour (a status's green, blue or red) that must still read on the theme's pages.
#pragma once

#include <QColor>

// `color` where it already reaches `minimum` contrast on every surface of the current theme
// (page, card, dialog, sheet); else the same hue moved toward black on light pages or white on
// dark ones, just far enough. Opaque when it had to move.
QColor readableText(const QColor &color, qreal minimum = 4.5);
// The contrast of `text` (its alpha laid over `background`) against an opaque `background`.
qreal contrastOn(const QColor &text, const QColor &background);
