// The home page's places for its cards; nullptr means the card takes no room.
#pragma once

#include "src/classes/exam_records.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"

#include <QWidget>
#include <optional>

namespace home_slots {
// The school banner; the page places it only for a signed-in user whose store holds "school".
QWidget *schoolBlock();
// The question of the day (the block reads the question from the store key "quiz" itself).
QWidget *quizBlock(const QuizQuestion &question);
QWidget *quizBattleBlock(const std::optional<QuizBattleResultDB> &lastBattle, std::optional<int> battlesToday);
} // namespace home_slots
