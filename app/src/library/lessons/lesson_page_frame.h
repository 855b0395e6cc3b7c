// The frame of the two lesson pages: a title bar with a back arrow over a scrolling body.
#pragma once

#include "src/shared/scroll_page_frame.h"

class LessonPageFrame : public ScrollPageFrame
{
    Q_OBJECT
public:
    explicit LessonPageFrame(const QString &title, QWidget *parent = nullptr);
};
