// The quiz-battle leader tables (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class QuizBattleLeaders : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit QuizBattleLeaders(QWidget *parent = nullptr);

private:
};
