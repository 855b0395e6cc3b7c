#include "src/schedule/config/calendar_config_view.h"

CalendarConfigView::CalendarConfigView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Настройки расписания"), parent)
{}
