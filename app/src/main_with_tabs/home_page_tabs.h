// The tab frame of the root page: the bottom tab bar and, above it, the selected tab's stack.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include <QString>
#include <QVector>
#include <QWidget>
#include <functional>

class QKeySequence;

class KeyValueStore;
class TabPageState;

struct HomeTabItem {
    enum Badge { NoBadge, HomeBadge, CalendarBadge };
    QString label;
    QString icon;
    Badge badge = NoBadge;
    QString path;
};

// The tab items, in order; the route table's tab paths are their paths.
QVector<HomeTabItem> homeTabItems(bool signedIn, int level, int windowWidth);
QStringList homeTabPaths(bool signedIn, int level, int windowWidth);

class HomePageTabs : public QWidget
{
    Q_OBJECT
public:
    explicit HomePageTabs(QWidget *parent = nullptr);
    ~HomePageTabs() override;

    // Returns the current stack to its first page.
    void popToTop();
    void rebuild();

    QVector<HomeTabItem> items() const { return m_items; }
    int homeBadge() const { return m_homeBadge; }
    int calendarBadge() const { return m_calendarBadge; }
    int badgeOf(const HomeTabItem &item) const;
    TabPageState *tabState() const { return m_state; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void addTabKey(const QKeySequence &keys, std::function<void()> action);
    void selectByKey(int index);

    KeyValueStore *m_store = nullptr;
    QVector<int> m_listeners;
    int m_homeBadge = 0;
    int m_calendarBadge = 0;
    QVector<HomeTabItem> m_items;
    TabPageState *m_state = nullptr;
    QWidget *m_bar = nullptr;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
