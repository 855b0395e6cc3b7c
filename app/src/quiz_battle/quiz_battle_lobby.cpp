#include "src/quiz_battle/quiz_battle_lobby.h"

QuizBattleLobby::QuizBattleLobby(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Бой"), parent)
{}
