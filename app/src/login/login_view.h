// The sign-in page (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class LoginView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit LoginView(QWidget *parent = nullptr);

private:
};
