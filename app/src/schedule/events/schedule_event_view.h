// One driving lesson (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class ScheduleEventView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit ScheduleEventView(int trackId, QWidget *parent = nullptr);
    int trackId() const { return m_trackId; }

private:
    int m_trackId;
};
