#include "src/school/admin/school_admin_user_view.h"

SchoolAdminUserView::SchoolAdminUserView(const QString &userId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Пользователь"), parent), m_userId(userId)
{}
