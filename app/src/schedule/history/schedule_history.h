// The lesson history (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

#include <optional>

class ScheduleHistory : public PlaceholderPage
{
    Q_OBJECT
public:
    ScheduleHistory(const std::optional<QString> &filter, GlobalKey<ScheduleHistory> &key, QWidget *parent = nullptr);
    ~ScheduleHistory() override;
    std::optional<QString> filter() const { return m_filter; }
    void fetch(int offset = 0);
    int fetchCount() const { return m_fetchCount; }

private:
    std::optional<QString> m_filter;
    int m_fetchCount = 0;
    GlobalKey<ScheduleHistory> &m_key;
};
