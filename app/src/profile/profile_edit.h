// The profile editor (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class ProfileEdit : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit ProfileEdit(QWidget *parent = nullptr);

private:
};
