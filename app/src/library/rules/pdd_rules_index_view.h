// The traffic-rule chapters (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class PddRulesIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit PddRulesIndexView(QWidget *parent = nullptr);

private:
};
