// The learner's booking calendar: one instructor's lessons day by day, sign-up and withdrawal.
#pragma once

#include "src/schedule/student/calendar_student_state.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"

#include <QPointer>
#include <QWidget>

class RefreshController;
class ScaffoldUnifed;
class StudentSignupDialog;

class CalendarStudentIndex : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarStudentIndex(GlobalKey<CalendarStudentIndex> &key, QWidget *parent = nullptr);
    ~CalendarStudentIndex() override;

    const CalendarStudentIndexState &state() const { return m_state; }
    int fetchCount() const { return m_fetchCount; }
    RefreshController *refreshController() const { return m_refresh; }

    void fetch();
    // The pull-down: five days again, then a fetch.
    void refresh();
    void loadMore();
    void chooseDriver(const ScheduleUser &driver);
    // The sign-up dialog of a free or applied lesson.
    StudentSignupDialog *callmodal(const ScheduleItem &lesson);
    void submit(const ScheduleItem &lesson, StudentSignupDialog *dialog);
    void cancel(const ScheduleItem &lesson, StudentSignupDialog *dialog);
    // What a tap on the lesson does: nothing for another learner's lesson.
    std::function<void()> getPressedEvent(const ScheduleItem &lesson);
    QColor getEventColor(const ScheduleItem &lesson, bool isDark) const;
    QColor getEventTextColor(const ScheduleItem &lesson, bool isDark) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    qint64 userId() const;
    void send(const ScheduleItem &lesson, StudentSignupDialog *dialog, bool withdraw);

    CalendarStudentIndexState m_state;
    GlobalKey<CalendarStudentIndex> &m_key;
    RefreshController *m_refresh;
    ScaffoldUnifed *m_page;
    CoalescedRebuild m_rebuild;
    bool m_shown = false;
    int m_columns = 0;
    int m_fetchCount = 0;
};

// The dialog of `callmodal`; its content follows the page's state.
class StudentSignupDialog : public QWidget
{
    Q_OBJECT
public:
    StudentSignupDialog(CalendarStudentIndex *page, const ScheduleItem &lesson, QWidget *parent = nullptr);
    void rebuild(); // the dialog's own state update
    void close();

private:
    QPointer<CalendarStudentIndex> m_page;
    ScheduleItem m_lesson;
};
