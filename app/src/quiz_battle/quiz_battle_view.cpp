#include "src/quiz_battle/quiz_battle_view.h"

QuizBattleView::QuizBattleView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Викторина"), parent)
{}
