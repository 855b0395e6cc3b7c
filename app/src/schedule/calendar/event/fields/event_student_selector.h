// The learner picker of the lesson form and the history filter: a learner, the empty choice, or
// (in the form) sign-up closed; an inline list searched among active learners, then among all.
#pragma once

#include "src/schedule/calendar/event/fields/school_user_picker.h"

class EventStudentSelector : public SchoolUserPicker
{
    Q_OBJECT
public:
    EventStudentSelector(bool showTitle, bool allowAny, bool isPrivate, const std::optional<ScheduleUser> &student,
                         const std::optional<ScheduleUser> &driver, OnChanged onChanged,
                         std::function<void()> onPrivateChanged = {}, QWidget *parent = nullptr);

    // The parent's values after each report; another instructor closes the list.
    void update(bool isPrivate, const std::optional<ScheduleUser> &student, const std::optional<ScheduleUser> &driver);
    void fetch() override;
    void setSearchMode() { toggleSearch(); }

    bool searchAll() const { return m_searchAll; }
    const QList<ScheduleUser> &students() const { return m_users; }

private:
    void build() override;
    void toggleList() override;
    void toggleSearch() override;

    bool m_allowAny;
    bool m_isPrivate;
    std::optional<ScheduleUser> m_student;
    std::optional<ScheduleUser> m_driver;
    std::function<void()> m_onPrivateChanged;
    bool m_searchAll = false;
};
