#include "src/school/admin/school_admin_user_edit.h"

SchoolAdminUserEdit::SchoolAdminUserEdit(const QString &userId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Редактирование пользователя"), parent), m_userId(userId)
{}
