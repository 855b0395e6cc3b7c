// The bookmarked questions (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class BookmarksView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit BookmarksView(QWidget *parent = nullptr);

private:
};
