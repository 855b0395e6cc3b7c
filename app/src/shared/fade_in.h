// A short opacity fade for content that appears after a load.
#pragma once

class QWidget;

// Fades `widget` in from transparent over `durationMs`.
void fadeIn(QWidget *widget, int durationMs = 300);
