// The driving-lesson page for guests (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class CalendarGuestIndex : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit CalendarGuestIndex(QWidget *parent = nullptr);

private:
};
