// The instructor picker of the lesson form and the history filter: the chosen name, and for
// methodists and administrators an inline, searchable list of the school's instructors.
#pragma once

#include "src/schedule/calendar/event/fields/school_user_picker.h"

class EventDriverSelector : public SchoolUserPicker
{
    Q_OBJECT
public:
    EventDriverSelector(bool showTitle, bool allowAny, const std::optional<ScheduleUser> &driver, OnChanged onChanged,
                        QWidget *parent = nullptr);

    // The parent hands the chosen instructor back after each report.
    void setDriver(const std::optional<ScheduleUser> &driver);
    void fetch() override;

    const QList<ScheduleUser> &drivers() const { return m_users; }

private:
    void build() override;
    void toggleList() override;

    bool m_allowAny;
    std::optional<ScheduleUser> m_driver;
};
