// Places in the window's Tab order for controls whose turn is not their time of joining the page:
// Tab follows the order in which widgets joined the window, and pages add and rebuild parts late.
#pragma once

#include <QList>

class QWidget;

// Moves `control` to just before the first other Tab stop of `scope` (the app bar's back arrow,
// added when the page shows, is the page's first stop).
void placeFirstInTabOrder(QWidget *control, QWidget *scope);

// The Tab stops of `scope` (itself included) in the window's Tab order; none for nullptr.
QList<QWidget *> tabStopsIn(QWidget *scope);

// Puts `stops` one after another in the Tab order, the first of them first among `scope`'s stops.
void placeFirstInTabOrder(const QList<QWidget *> &stops, QWidget *scope);

// Moves `control` to just after the last Tab stop of `scope` (a button under content that is
// rebuilt while the button stays).
void placeAfterInTabOrder(QWidget *control, QWidget *scope);
