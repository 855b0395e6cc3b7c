#include "src/quiz_battle/quiz_battle_leaders.h"

QuizBattleLeaders::QuizBattleLeaders(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Лидеры"), parent)
{}
