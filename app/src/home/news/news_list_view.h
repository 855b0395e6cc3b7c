// The news list (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class NewsListView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit NewsListView(QWidget *parent = nullptr);

private:
};
