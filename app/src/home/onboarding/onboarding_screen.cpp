#include "src/home/onboarding/onboarding_screen.h"

OnboardingScreen::OnboardingScreen(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Обзор возможностей"), parent)
{}
