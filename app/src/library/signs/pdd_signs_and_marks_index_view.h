// The sign and marking chapters (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class PddSignsAndMarksIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PddSignsAndMarksIndexView(QWidget *parent = nullptr);

private:
};
