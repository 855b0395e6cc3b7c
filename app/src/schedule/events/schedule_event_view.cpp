#include "src/schedule/events/schedule_event_view.h"

ScheduleEventView::ScheduleEventView(int trackId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Занятие"), parent), m_trackId(trackId)
{}
