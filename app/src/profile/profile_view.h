// The user's own profile (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class ProfileView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit ProfileView(QWidget *parent = nullptr);

private:
};
