// The chat list (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class MessagesIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit MessagesIndexView(QWidget *parent = nullptr);

private:
};
