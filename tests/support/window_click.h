// Clicks as a user does: at a spot of the window, so the press reaches whatever widget lies there.
#pragma once

#include <QTest>
#include <optional>
#include <QWidget>
#include <QWindow>

// Sends the press and release to `target`'s window at `target`'s spot (its centre when none).
inline void clickInWindow(QWidget *target, std::optional<QPoint> at = std::nullopt)
{
    QWidget *window = target->window();
    const QPoint spot = target->mapTo(window, at.value_or(target->rect().center()));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, spot);
}

