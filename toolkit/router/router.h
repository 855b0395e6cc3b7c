// The application's router: a root page stack, one page stack per tab path, modal layers.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "toolkit/navigation.h"
#include "toolkit/router/page.h"
#include "toolkit/router/route_map.h"
#include "toolkit/router/router_observer.h"

#include <QPointer>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class TabPageState;
class StackArea;
class Overlay;
class OverlayRoute;

struct ModalOptions {
    bool isBottomSheet = false;
    // false: above the current tab's stack (the tab bar stays visible) instead of the whole window.
    bool onRoot = true;
};

class Router : public QWidget, public Navigation
{
    Q_OBJECT
public:
    using Completion = std::function<void(const QVariant &result)>;

    explicit Router(QWidget *parent = nullptr);
    ~Router() override;

    // The router `context` lives under, else the process-wide one.
    static Router *of(const QWidget *context);

    void setRouteMap(RouteMap map);
    const RouteMap &routeMap() const { return m_map; }
    void addObserver(RouterObserver *observer);
    void removeObserver(RouterObserver *observer);

    // What the back action (Esc, Alt+Left, the mouse's back button) does; by default pop().
    void setBackHandler(std::function<bool()> handler) { m_backHandler = std::move(handler); }
    bool handleBack();

    // Navigation: the pages of every matching prefix of `path` replace the stacks it touches;
    // pages whose path and key are unchanged are kept. A push completes when its page closes.
    QString currentPath() const override;
    void push(const QString &path) override;
    void push(const QString &path, Completion onClosed);
    // Like push(), but the dialogs and sheets open now stay: hidden while the new page shows,
    // back when it closes (the back key closes the page, not them).
    void pushKeepingOverlays(const QString &path, Completion onClosed = {});
    bool pop(const QVariant &result = {});
    void popUntil(const std::function<bool(const RouteData &)> &test);
    bool canPop() const;
    // The root navigator: pages above the tab frame, and the dialogs and sheets shown on it.
    bool canPopRoot() const;
    bool popRoot(const QVariant &result = {});

    RouteData currentRoute() const;
    QWidget *currentPage() const;

    // `layer` covers the navigator's area and draws itself (barrier included); the router owns it
    // from now on. Closed by pop() when on top, or by closeModal().
    void showModal(QWidget *layer, const ModalOptions &options = {}, Completion onClosed = {});
    bool closeModal(QWidget *layer, const QVariant &result = {});
    // A page without a path of its own, above everything on the root stack.
    void pushPage(PageFactory factory, Completion onClosed = {});

    // Runs the root tab page's builder again so that its tab paths follow the session and size.
    void rebuildTabs();
    // The session changed: on the next event-loop turn every page open now is built again from
    // its route, in place (its completions kept); a page whose guard now redirects is closed.
    // Dialogs, sheets, modal layers and pages without a route stay. Pages opened after the call
    // are built for the new session already and stay too. Calls in one turn make one rebuild.
    void rebuildPages();
    // Empties the stacks of the tabs not on screen now: each builds its first page again when
    // it is next selected.
    void resetHiddenTabs();
    TabPageState *tabState() const;

    // Paths of the root stack and of a tab's stack, bottom first (modals show as "<modal>").
    QStringList rootStackPaths() const;
    QStringList tabStackPaths(int tab) const;

signals:
    void routeChanged(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TabPageState;
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;
    struct Stack;
    struct Item {
        RouteData data;
        Page page;
    };
    struct Plan {
        QString redirect;
        QVector<Item> root;
        QVector<Item> tab;
        int tabIndex = -1;
        bool hasTabs = false;
        QStringList tabPaths;
    };
    struct Pending {
        QString path;
        Completion onClosed;
    };

    void navigate(const QString &path, Completion onClosed);
    Plan resolve(const QString &fullPath);
    void apply(const Plan &plan, Completion onClosed);
    void applyChain(Stack &stack, StackArea *area, const QVector<Item> &chain, Completion onClosed);
    EntryPtr createEntry(const Item &item, StackArea *area);
    void removeTop(Stack &stack, const QVariant &result);
    void removeAt(Stack &stack, int index, const QVariant &result);
    void destroyEntry(const EntryPtr &entry);
    void setTabPaths(const QStringList &paths);
    void rebuildStalePages();
    void selectTab(int index);
    Stack *selectedStack() const;
    EntryPtr currentEntry() const;
    Stack *stackOfTop(bool forPop) const;
    void sync();
    void finish();
    void notifyPush(const EntryPtr &entry, const EntryPtr &previous);
    void notifyPop(const EntryPtr &entry, const EntryPtr &previous);
    // The window's overlay (dialogs and sheets shown through it count as routes of the root).
    Overlay *overlay();
    void syncOverlay();
    bool popOverlay(const QVariant &result);
    void closeOverlayRoutes();
    RouteInfo overlayInfo(OverlayRoute *route) const;
    static RouteInfo infoOf(const EntryPtr &entry);

    RouteMap m_map;
    QVector<RouterObserver *> m_observers;
    std::function<bool()> m_backHandler;
    StackArea *m_rootArea = nullptr;
    std::unique_ptr<Stack> m_root;
    std::vector<std::unique_ptr<Stack>> m_tabStacks; // parallel to the tab paths
    QPointer<TabPageState> m_tabs;
    bool m_navigating = false;
    QVector<Pending> m_pending;
    QVector<std::pair<Completion, QVariant>> m_completions;
    QPointer<Overlay> m_overlay;
    QVector<QPointer<OverlayRoute>> m_overlayRoutes;
    // Overlay routes hidden under a page pushed with pushKeepingOverlays.
    QVector<QPointer<OverlayRoute>> m_keptOverlays;
    bool m_keepOverlays = false;
    std::weak_ptr<Entry> m_reported;
    QString m_reportedPath;
    // Pages built before the last session change, waiting for their rebuild.
    std::vector<std::weak_ptr<Entry>> m_stalePages;
    CoalescedRebuild m_pagesRebuild{this, [this] { rebuildStalePages(); }};
};
