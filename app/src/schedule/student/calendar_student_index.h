// The learner's driving-lesson calendar (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

class CalendarStudentIndex : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit CalendarStudentIndex(GlobalKey<CalendarStudentIndex> &key, QWidget *parent = nullptr);
    ~CalendarStudentIndex() override;
    void fetch();
    int fetchCount() const { return m_fetchCount; }

private:
    int m_fetchCount = 0;
    GlobalKey<CalendarStudentIndex> &m_key;
};
