#include "src/home/parts/home_slots.h"

#include "src/home/parts/quiz_battle_block.h"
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

// The question-of-the-day block is another screen's; until it is available its place stays empty.
QWidget *quizBlock(const QuizQuestion &) { return nullptr; }

QWidget *quizBattleBlock(const std::optional<QuizBattleResultDB> &lastBattle, std::optional<int> battlesToday)
{
    return new QuizBattleBlock(lastBattle, battlesToday);
}

} // namespace home_slots
