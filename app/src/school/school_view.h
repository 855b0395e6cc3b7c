// The user's driving school (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolView(QWidget *parent = nullptr);

private:
};
