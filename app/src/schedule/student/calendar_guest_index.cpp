#include "src/schedule/student/calendar_guest_index.h"

CalendarGuestIndex::CalendarGuestIndex(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Вождение"), parent)
{}
