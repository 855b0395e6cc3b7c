#include "src/schedule/calendar/calendar_index_view.h"

CalendarIndexView::CalendarIndexView(GlobalKey<CalendarIndexView> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Календарь"), parent), m_key(key)
{
    m_key.attach(this);
}

CalendarIndexView::~CalendarIndexView() { m_key.detach(this); }

void CalendarIndexView::fetch(bool clearFetched)
{
    Q_UNUSED(clearFetched);
    ++m_fetchCount;
}
