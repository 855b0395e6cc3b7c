#include "src/school/admin/school_admin_users_search.h"

SchoolAdminUsersSearch::SchoolAdminUsersSearch(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Поиск пользователей"), parent)
{}
