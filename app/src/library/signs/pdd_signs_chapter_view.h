// One chapter of road signs (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class PddSignsChapterView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PddSignsChapterView(const QString &num, QWidget *parent = nullptr);
    QString num() const { return m_num; }

private:
    QString m_num;
};
