// Work that must not hold up a window's first frame: it runs once the window is on screen.
#pragma once

#include <functional>

class QWidget;

// Runs `work` once, on the event-loop turn after the top-level window of `window` is first exposed;
// at once on the next turn when it is exposed already. Nothing runs if the window goes first.
void afterFirstFrame(QWidget *window, std::function<void()> work);

// Runs `work` once, on the event-loop turn after `widget` is first painted, so that the frame it
// was painted in is on screen first. Nothing runs if the widget goes first.
void afterFirstPaint(QWidget *widget, std::function<void()> work);
