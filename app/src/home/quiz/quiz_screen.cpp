#include "src/home/quiz/quiz_screen.h"

QuizScreen::QuizScreen(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Вопрос дня"), parent)
{}
