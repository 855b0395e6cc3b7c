// The notice of a blocked account (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class BlockedView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit BlockedView(QWidget *parent = nullptr);

private:
};
