// The chat search (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class MessagesSearchView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit MessagesSearchView(QWidget *parent = nullptr);

private:
};
