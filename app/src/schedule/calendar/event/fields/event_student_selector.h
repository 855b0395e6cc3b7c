// The learner picker of the lesson form and the history filter: a learner, the empty choice, or
// (in the form) sign-up closed; an inline list searched among active learners, then among all.
#pragma once

#include "src/classes/schedule_records.h"

#include <QWidget>
#include <functional>
#include <optional>

class PickerCard;
class SourceTimer;

class EventStudentSelector : public QWidget
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const std::optional<ScheduleUser> &)>;

    EventStudentSelector(bool showTitle, bool allowAny, bool isPrivate, const std::optional<ScheduleUser> &student,
                         const std::optional<ScheduleUser> &driver, OnChanged onChanged,
                         std::function<void()> onPrivateChanged = {}, QWidget *parent = nullptr);

    // The parent's values after each report; another instructor closes the list.
    void update(bool isPrivate, const std::optional<ScheduleUser> &student, const std::optional<ScheduleUser> &driver);
    void fetch();
    void onSearchChanged(const QString &text);
    void setSearchMode();

    bool searchMode() const { return m_searchMode; }
    bool listOpen() const { return m_listOpen; }
    bool isLoading() const { return m_isLoading; }
    bool searchAll() const { return m_searchAll; }
    const QList<ScheduleUser> &students() const { return m_students; }
    PickerCard *card() const { return m_card; }

private:
    void build();
    void reset();
    void toggleList();

    bool m_showTitle;
    bool m_allowAny;
    bool m_isPrivate;
    std::optional<ScheduleUser> m_student;
    std::optional<ScheduleUser> m_driver;
    OnChanged m_onChanged;
    std::function<void()> m_onPrivateChanged;
    bool m_searchMode = false;
    bool m_listOpen = false;
    bool m_isLoading = false;
    bool m_searchAll = false;
    QList<ScheduleUser> m_students;
    SourceTimer *m_timer;
    QString m_pendingText;
    int m_request = 0;
    PickerCard *m_card;
};
