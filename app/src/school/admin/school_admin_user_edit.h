// The editor of one school user (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolAdminUserEdit : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolAdminUserEdit(const QString &userId, QWidget *parent = nullptr);
    QString userId() const { return m_userId; }

private:
    QString m_userId;
};
