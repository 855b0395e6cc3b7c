// The search over the school's users (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolAdminUsersSearch : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolAdminUsersSearch(QWidget *parent = nullptr);

private:
};
