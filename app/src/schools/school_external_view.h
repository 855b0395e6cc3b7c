// The card of another driving school (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class SchoolExternalView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit SchoolExternalView(int schoolId, QWidget *parent = nullptr);
    int schoolId() const { return m_schoolId; }

private:
    int m_schoolId;
};
