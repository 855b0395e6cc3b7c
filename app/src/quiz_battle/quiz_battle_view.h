// The quiz-battle landing page (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class QuizBattleView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit QuizBattleView(QWidget *parent = nullptr);

private:
};
