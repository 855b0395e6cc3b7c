// "Просмотр занятия": the page of one lesson, loaded from the service and reloaded after each change.
#pragma once

#include "src/classes/schedule_records.h"
#include "src/schedule/events/schedule_event_display.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class RefreshController;
class ScaffoldUnifed;
class WideWatch;

class ScheduleEventView : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleEventView(int eventId, QWidget *parent = nullptr);

    int eventId() const { return m_eventId; }
    const std::optional<ScheduleItem> &event() const { return m_event; }
    RefreshController *refreshController() const { return m_refreshController; }
    ScaffoldUnifed *page() const { return m_page; }
    ScheduleEventDisplay *display() const { return m_display; }

    // Loads the lesson; the page's refresh action.
    void fetch();

signals:
    void fetched();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    // The green notice of a change, then the reload.
    void changed(const QString &notice);

    int m_eventId;
    RefreshController *m_refreshController;
    std::optional<ScheduleItem> m_event;
    ScaffoldUnifed *m_page;
    WideWatch *m_wideWatch;
    QPointer<ScheduleEventDisplay> m_display;
    // Kept across rebuilds: it loads the sign-ups once, when the page first shows them.
    QPointer<QWidget> m_signupsBlock;
    bool m_shown = false;
    CoalescedRebuild m_rebuild;
};
