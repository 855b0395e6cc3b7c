// The daily summary of lessons per instructor (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class CalendarReportView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit CalendarReportView(QWidget *parent = nullptr);

private:
};
