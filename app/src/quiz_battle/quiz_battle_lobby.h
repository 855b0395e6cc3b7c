// The live quiz battle screen (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class QuizBattleLobby : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit QuizBattleLobby(QWidget *parent = nullptr);

private:
};
