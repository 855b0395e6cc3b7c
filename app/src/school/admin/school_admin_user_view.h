// One user's profile as the school administration sees it (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolAdminUserView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolAdminUserView(const QString &userId, QWidget *parent = nullptr);
    QString userId() const { return m_userId; }

private:
    QString m_userId;
};
