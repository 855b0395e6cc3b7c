// The school's inner exams (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class InnerExamsIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit InnerExamsIndexView(QWidget *parent = nullptr);

private:
};
