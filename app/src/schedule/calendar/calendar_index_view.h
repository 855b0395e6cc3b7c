// The staff lesson calendar (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

class CalendarIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit CalendarIndexView(GlobalKey<CalendarIndexView> &key, QWidget *parent = nullptr);
    ~CalendarIndexView() override;
    void fetch(bool clearFetched = false);
    int fetchCount() const { return m_fetchCount; }

private:
    int m_fetchCount = 0;
    GlobalKey<CalendarIndexView> &m_key;
};
