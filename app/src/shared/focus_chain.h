// Places in the window's Tab order for controls whose turn is not their time of joining the page:
// Tab follows the order in which widgets joined the window, and pages add and rebuild parts late.
#pragma once

class QWidget;

// Moves `control` to just before the first other Tab stop of `scope` (the app bar's back arrow,
// added when the page shows, is the page's first stop).
void placeFirstInTabOrder(QWidget *control, QWidget *scope);

// Moves `control` to just after the last Tab stop of `scope` (a button under content that is
// rebuilt while the button stays).
void placeAfterInTabOrder(QWidget *control, QWidget *scope);
