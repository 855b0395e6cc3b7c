#include "src/home/parts/home_slots.h"

#include "src/home/parts/quiz_battle_block.h"
#include "src/home/quiz/quiz_block.h"
#include "src/home/parts/school_block.h"

namespace home_slots {

QWidget *schoolBlock()
{
    auto *block = new SchoolBlock;
    if (!block->banner()) {
        // No card for this school: the block takes no room.
        delete block;
        return nullptr;
    }
    return block;
}

// The block reads the question the page has just stored under "quiz".
QWidget *quizBlock(const QuizQuestion &) { return new QuizBlock; }

QWidget *quizBattleBlock(const std::optional<QuizBattleResultDB> &lastBattle, std::optional<int> battlesToday)
{
    return new QuizBattleBlock(lastBattle, battlesToday);
}

} // namespace home_slots
