#include "src/quiz_battle/profile_quiz_battles.h"

ProfileQuizBattles::ProfileQuizBattles(QWidget *parent)
    : PlaceholderPage(QStringLiteral("История боёв"), parent)
{}
