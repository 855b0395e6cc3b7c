// The user's quiz-battle history (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class ProfileQuizBattles : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit ProfileQuizBattles(QWidget *parent = nullptr);

private:
};
