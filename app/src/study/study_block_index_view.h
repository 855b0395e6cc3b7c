// One block of the study plan (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class StudyBlockIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    StudyBlockIndexView(int categoryId, int block, QWidget *parent = nullptr);
    int categoryId() const { return m_categoryId; }
    int block() const { return m_block; }

private:
    int m_categoryId;
    int m_block;
};
