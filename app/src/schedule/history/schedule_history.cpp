#include "src/schedule/history/schedule_history.h"

ScheduleHistory::ScheduleHistory(const std::optional<QString> &filter, GlobalKey<ScheduleHistory> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("История занятий"), parent), m_filter(filter), m_key(key)
{
    m_key.attach(this);
}

ScheduleHistory::~ScheduleHistory() { m_key.detach(this); }

void ScheduleHistory::fetch(int offset)
{
    Q_UNUSED(offset);
    ++m_fetchCount;
}
