// The lesson videos (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class VideosIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit VideosIndexView(QWidget *parent = nullptr);

private:
};
