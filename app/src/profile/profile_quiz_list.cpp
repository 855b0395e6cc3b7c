#include "src/profile/profile_quiz_list.h"

ProfileQuizList::ProfileQuizList(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Вопросы дня"), parent)
{}
