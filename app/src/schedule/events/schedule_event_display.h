// The details of one lesson with the actions its viewer may take: on the lesson page and in the
// lesson view dialog.
#pragma once

#include "src/classes/schedule_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class OverlayRoute;
class QVBoxLayout;

class ScheduleEventDisplay : public QWidget
{
    Q_OBJECT
public:
    // `onUpdated`: a switch changed the lesson; `onCanceled`: it was cancelled or its learner
    // marked absent; `onScored`: the learner's score was accepted.
    ScheduleEventDisplay(bool inDialog, const ScheduleItem &event, std::function<void()> onUpdated,
                         std::function<void()> onCanceled, std::function<void()> onScored, QWidget *parent = nullptr);

    // The host's newer lesson replaces the one shown.
    void setEvent(const ScheduleItem &event);
    const ScheduleItem &event() const { return m_event; }
    bool inDialog() const { return m_inDialog; }
    // The host's callbacks, as the block hands them to its actions.
    const std::function<void()> &onUpdated() const { return m_onUpdated; }
    const std::function<void()> &onCanceled() const { return m_onCanceled; }
    const std::function<void()> &onScored() const { return m_onScored; }

    // "Оценить занятие": the scoring sheet over the whole window.
    OverlayRoute *showScoringSheet();

private:
    void build();
    // A switch answered with the lesson as it now stands.
    void switchChanged(const ScheduleItem &event);
    void openUser(const ScheduleUser &user);
    QWidget *userRow(const QString &caption, const std::optional<ScheduleUser> &user, const QString &objectName);
    QWidget *scoreRow();

    bool m_inDialog;
    std::function<void()> m_onUpdated;
    std::function<void()> m_onCanceled;
    std::function<void()> m_onScored;
    ScheduleItem m_event;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    CoalescedRebuild m_rebuild;
};
