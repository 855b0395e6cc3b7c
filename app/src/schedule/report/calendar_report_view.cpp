#include "src/schedule/report/calendar_report_view.h"

CalendarReportView::CalendarReportView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Отчёт за день"), parent)
{}
