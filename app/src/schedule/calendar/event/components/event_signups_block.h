// The applications for a lesson without a learner: who applied and when, with the learner's
// progress; a tap accepts one, a long press opens the learner's card.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QWidget>
#include <functional>

class QVBoxLayout;
class TapArea;

class EventSignupsBlock : public QWidget
{
    Q_OBJECT
public:
    EventSignupsBlock(bool inDialog, const ScheduleItem &event, std::function<void()> onSignupApproved,
                      QWidget *parent = nullptr);

    // Loads the applications once; a failure keeps what the list held, without a message.
    void fetch();
    // A parent's rebuild hands in the lesson anew; the list stays as fetched.
    void setEvent(const ScheduleItem &event) { m_event = event; }

    const QList<ScheduleSignup> &signups() const { return m_signups; }
    bool isLoading() const { return m_isLoading; }
    // The first line of a row: "5 марта 14:30, 3 часа назад" (the time in local time).
    static QString createdText(const ScheduleSignup &signup);
    static QString tracksText(const ScheduleSignup &signup);
    // The rows as shown (after the pending rebuild); empty while only the loading row shows.
    QList<TapArea *> rows() const;
    void openApprove(int index);
    void openUserInfo(int index);

private:
    void build();

    bool m_inDialog;
    ScheduleItem m_event;
    std::function<void()> m_onSignupApproved;
    QList<ScheduleSignup> m_signups;
    bool m_isLoading = false;
    QVBoxLayout *m_layout;
    CoalescedRebuild m_rebuild;
};
