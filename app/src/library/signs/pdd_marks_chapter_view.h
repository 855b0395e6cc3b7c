// One chapter of road markings (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class PddMarksChapterView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PddMarksChapterView(const QString &num, QWidget *parent = nullptr);
    QString num() const { return m_num; }

private:
    QString m_num;
};
