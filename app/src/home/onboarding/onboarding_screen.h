// The introduction pages (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class OnboardingScreen : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit OnboardingScreen(QWidget *parent = nullptr);

private:
};
