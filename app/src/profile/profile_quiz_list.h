// The history of answers to the question of the day (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class ProfileQuizList : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit ProfileQuizList(QWidget *parent = nullptr);

private:
};
