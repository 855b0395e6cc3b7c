// The question of the day (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class QuizScreen : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit QuizScreen(QWidget *parent = nullptr);

private:
};
