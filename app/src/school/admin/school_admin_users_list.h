// The school administrator's list of users (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolAdminUsersList : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolAdminUsersList(QWidget *parent = nullptr);

private:
};
