// One traffic-rule chapter (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class PddRulesChapterView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PddRulesChapterView(const QString &num, QWidget *parent = nullptr);
    QString num() const { return m_num; }

private:
    QString m_num;
};
