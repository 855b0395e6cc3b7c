#include "src/school/admin/school_admin_users_list.h"

SchoolAdminUsersList::SchoolAdminUsersList(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Пользователи"), parent)
{}
