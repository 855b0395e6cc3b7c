// The school's schedule settings (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class CalendarConfigView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit CalendarConfigView(QWidget *parent = nullptr);

private:
};
