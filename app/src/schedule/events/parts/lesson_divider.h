// The one-pixel rule between the blocks of a lesson's details, its view dialog and its scoring.
#pragma once

#include "src/shared/theme.h"

#include <QPainter>
#include <QWidget>

class LessonDivider : public QWidget
{
public:
    LessonDivider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Theme::instance()->colors().divider); }
};
