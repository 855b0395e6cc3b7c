#include "src/home/parts/home_slots.h"

namespace home_slots {

QWidget *schoolBlock() { return nullptr; }

// The question-of-the-day block is another screen's; until it is available its place stays empty.
QWidget *quizBlock(const QuizQuestion &) { return nullptr; }

QWidget *quizBattleBlock(const std::optional<QuizBattleResultDB> &, std::optional<int>) { return nullptr; }

} // namespace home_slots
