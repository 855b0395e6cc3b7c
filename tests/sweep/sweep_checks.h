// The screen sweep's checks on what a window shows: text contrast on rendered pixels, text and
// children cut by their widgets, focus that shows, Tab order, presses on text that reach their
// control. Each returns its findings as lines; the sweep adds where they were found.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace sweep {

// The contrast ratio of two colours (1 … 21), as the web's accessibility guidelines define it.
double contrast(QRgb a, QRgb b);

// The most common colour of `rect` in `image` taken as the background, and the ratio between it
// and the pixel of the rectangle that stands out most from it. 1 when the rectangle is empty
// or of one colour.
double textContrast(const QImage &image, const QRect &rect);

// Moves the pointer out of `window`, so no control shows its hover look.
void pointerLeaves(QWidget *window);

// Whether a widget reacts to a tap: buttons, and controls that show the pointing hand.
bool isTappable(const QWidget *widget);
// The widget's class, name and text, short enough for a line, stable from run to run.
QString describe(const QWidget *widget);
// What a widget shows as text (a label's plain text, a button's title, a field's text).
QString shownText(const QWidget *widget);

// The visible widgets of `scope` (itself included) that nothing hides.
QList<QWidget *> visibleWidgets(QWidget *scope);

// Every text of `scope` against what is behind it, on `windowImage` (the window's grab): 4.5:1
// for body text, 3:1 for large text. Drop-downs open their lists to be measured too.
QStringList checkContrast(QWidget *scope, const QImage &windowImage);
// Texts cut without an ellipsis, and children partly outside the parent that clips them.
QStringList checkCuts(QWidget *scope);
// Every control of `scope` that takes focus looks different with it than without.
QStringList checkFocusShows(QWidget *scope);
// Tab, pressed from the start of the window, reaches every button of `scope`, in reading order.
QStringList checkTabOrder(QWidget *scope);
// A press at the centre of each text inside a tappable control reaches that control. The press
// is taken before the control acts on it, so nothing runs.
QStringList checkPressesOnText(QWidget *scope);

} // namespace sweep
