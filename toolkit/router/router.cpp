/*
 * Keeps the pages of a window as stacks of widgets, one root stack and one per tab, and moves
 * between them by path. A navigation resolves the path into a chain with one page per matching
 * prefix, compares the chain with the stacks, keeps the common lower part and replaces the rest.
 * Removing an entry only queues its callbacks, so a change to what is shown ends with sync(),
 * which updates the widgets, and then finish(), which reports the new route and runs the
 * callbacks. Dialogs and sheets live in the window's overlay and normally close before pages.
 */
#include "toolkit/router/router.h"

#include "toolkit/overlay.h"
#include "toolkit/router/not_found_page.h"
#include "toolkit/router/stack_area.h"
#include "toolkit/router/tab_page.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

// One layer of a stack. The widget is a guarded pointer because it can be destroyed from outside
// while the entry remains. There can be several completions: a navigation to a page that is
// already on top adds its callback to the existing entry.
struct Router::Entry {
    enum Kind { PageEntry, TabsEntry, ModalEntry };
    Kind kind = PageEntry;
    bool isBottomSheet = false;
    bool isFullScreenDialog = false;
    QPointer<QWidget> widget;
    RouteData data;
    QString key;
    QVector<Completion> completions;
};

// Entries run from the bottom to the top, and their widgets are children of `area`. The root stack
// leaves tabPath empty.
struct Router::Stack {
    QString tabPath;
    QVector<EntryPtr> entries;
    StackArea *area = nullptr;
};

namespace {

// The host of the tab page's view; it owns the tab page state.
class TabPageHost : public QWidget
{
public:
    explicit TabPageHost(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // The state is created as a child of this host, so it is destroyed together with it.
    TabPageState *state = nullptr;
};

bool isUnder(const QStringList &path, const QStringList &base)
{
    // The comparison is by whole segments, so "/homework" is not under "/home". An empty base, as
    // from "/", contains every path.
    if (base.size() > path.size())
        return false;
    for (int i = 0; i < base.size(); ++i)
        if (path[i] != base[i])
            return false;
    return true;
}

// A path belongs to the tab path equal to it, else to the first one in order that is a prefix.
int ownerTab(const QString &path, const QStringList &tabPaths)
{
    // With the tabs "/home" and "/home/school", the path "/home/school" belongs to the second by
    // equality, but "/home/school/users" belongs to the first, which is the earlier prefix.
    const QStringList segs = RouteMap::segments(path);
    for (int i = 0; i < tabPaths.size(); ++i)
        if (RouteMap::segments(tabPaths[i]) == segs)
            return i;
    for (int i = 0; i < tabPaths.size(); ++i)
        if (isUnder(segs, RouteMap::segments(tabPaths[i])))
            return i;
    return -1;
}

// The first router constructed, used by Router::of() as the last resort.
Router *g_main = nullptr;

} // namespace

// ---------------------------------------------------------------------------------------------

TabPageState::TabPageState(Router *router, QWidget *host) : QObject(host), m_router(router)
{
    // Holds one stack area per tab; setTabPaths() adds them to its layout and sync() leaves just
    // the selected one visible.
    m_view = new QWidget(host);
    m_view->setObjectName(QStringLiteral("tabStackView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

TabPageState *TabPageState::of(const QWidget *context)
{
    // The host has no Q_OBJECT of its own, so it takes a dynamic_cast to recognise it.
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (auto *host = dynamic_cast<const TabPageHost *>(w))
            return host->state;
    return nullptr;
}

void TabPageState::setIndex(int index)
{
    if (m_router)
        m_router->selectTab(index);
}

// ---------------------------------------------------------------------------------------------

Router::Router(QWidget *parent) : QWidget(parent), m_root(std::make_unique<Stack>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rootArea = new StackArea(this);
    layout->addWidget(m_rootArea);
    m_root->area = m_rootArea;

    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::ALT | Qt::Key_Left)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { handleBack(); });
    }
    // Installed on the application, the filter sees the events of other windows too, which is why
    // eventFilter() compares the window before it acts.
    qApp->installEventFilter(this);
    if (!g_main)
        g_main = this;
}

Router::~Router()
{
    // Both globals are cleared only when they point here, so destroying a second router leaves the
    // main one reachable.
    if (g_main == this)
        g_main = nullptr;
    if (Navigation::global() == this)
        Navigation::setGlobal(nullptr);
}

Router *Router::of(const QWidget *context)
{
    // The nearest enclosing router wins, then the global navigation if it is a Router, then the
    // first one constructed. A null context goes straight to the last two.
    for (const QWidget *w = context; w; w = w->parentWidget())
        if (auto *router = qobject_cast<Router *>(const_cast<QWidget *>(w)))
            return router;
    if (auto *router = dynamic_cast<Router *>(Navigation::global()))
        return router;
    return g_main;
}

void Router::setRouteMap(RouteMap map) { m_map = std::move(map); }

void Router::addObserver(RouterObserver *observer)
{
    // Without duplicates an observer hears of a change once. The pointers are not owned, so an
    // observer has to be removed before it is destroyed.
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void Router::removeObserver(RouterObserver *observer) { m_observers.removeAll(observer); }

namespace {
// Text fields, read-only ones included (a busy field must not turn Backspace into a way out).
bool editsText(const QWidget *widget)
{
    // The input method attribute also catches editors that derive from none of the classes listed
    // here.
    return widget->testAttribute(Qt::WA_InputMethodEnabled) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTextEdit *>(widget)
           || qobject_cast<const QPlainTextEdit *>(widget);
}
} // namespace

bool Router::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace is the back key too, except where it edits text. The key goes to the focus
    // widget first, so that is where it is looked at (its parents see it again on the way up).
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // When nothing has the focus, the window itself stands in for the focus widget.
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier && widget && widget->window() == window()
            && widget == (QApplication::focusWidget() ? QApplication::focusWidget() : window())
            && !editsText(widget)) {
            handleBack();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The cast leaves out receivers that are not widgets, such as the QWindow that gets the
        // same press first; otherwise one press would go back twice.
        if (mouse->button() == Qt::BackButton && widget && widget->window() == window()) {
            handleBack();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool Router::handleBack()
{
    // A route still fading out is closed already: count it out before deciding.
    overlay();
    // overlay() syncs by itself only when the window's overlay has changed, so the routes are
    // compared here once more.
    syncOverlay();
    // A handler takes over the whole decision: pop() is not tried after it, even when it returns
    // false.
    if (m_backHandler)
        return m_backHandler();
    return pop();
}

// --- navigation --------------------------------------------------------------------------------

QString Router::currentPath() const { return currentRoute().fullPath; }

void Router::push(const QString &path) { navigate(path, {}); }

void Router::push(const QString &path, Completion onClosed) { navigate(path, std::move(onClosed)); }

// Opens a page over the open dialogs without closing them: they are hidden for as long as the page
// lives and shown again by its completion, before the caller's own callback runs.
void Router::pushKeepingOverlays(const QString &path, Completion onClosed)
{
    overlay();
    QVector<QPointer<OverlayRoute>> hidden;
    if (m_overlay)
        for (OverlayRoute *route : m_overlay->routes())
            if (route->isVisible() && !route->isClosing()) {
                route->hide();
                hidden.append(route);
                m_keptOverlays.append(route);
            }
    // navigate() reads this flag before it would close the overlay's routes. It is reset right
    // after the call, so later navigations close them as usual.
    m_keepOverlays = true;
    navigate(path, [this, hidden, onClosed = std::move(onClosed)](const QVariant &result) {
        // A route may have been destroyed or closed in the meantime, hence the guarded pointers
        // and the check. Raising them in the saved order restores their order among themselves.
        for (const QPointer<OverlayRoute> &route : hidden) {
            m_keptOverlays.removeAll(route);
            if (route && !route->isClosing()) {
                route->show();
                route->raise();
            }
        }
        // Drops the pointers whose routes have been destroyed.
        m_keptOverlays.removeAll(nullptr);
        // Listeners such as PageCurrentWatch look at the visibility of the routes, which has just
        // changed, so they are told to look again.
        if (m_overlay)
            emit m_overlay->routesChanged();
        if (onClosed)
            onClosed(result);
    });
    m_keepOverlays = false;
}

// Runs resolve() and apply() until the target needs no further step: a redirect, the first tab for
// "/", or an empty selected tab each set a new target and go round again. The user sees one
// change, because finish() does nothing until the loop has ended.
void Router::navigate(const QString &path, Completion onClosed)
{
    if (m_navigating) {
        // A page built during a navigation asked for another one: run it afterwards.
        m_pending.append({path, std::move(onClosed)});
        return;
    }
    m_navigating = true;
    // Relative to the page shown now, which for a queued push is the one its navigation made.
    QString target = resolvePath(currentPath(), path);
    // Dialogs and sheets lie above every page: a new page must not open beneath them.
    if (!m_keepOverlays)
        closeOverlayRoutes();
    // The limit stops redirects that lead to each other. If "/a" redirects to "/b" and "/b" back
    // to "/a", the loop ends after 16 rounds and the stacks stay as they were.
    for (int hops = 0; hops < 16; ++hops) {
        Plan plan = resolve(target);
        if (!plan.redirect.isEmpty()) {
            target = plan.redirect;
            continue;
        }
        apply(plan, onClosed);
        // The callback now belongs to the entry that apply() put it on. Further rounds only fill a
        // tab and must not register it a second time.
        onClosed = {};
        // "/" itself is the tab frame afresh: its first tab, at that tab's root.
        if (plan.hasTabs && !plan.tabPaths.isEmpty() && RouteMap::segments(QUrl(target).path()).isEmpty()) {
            target = plan.tabPaths.first();
            continue;
        }
        // The tab frame shows its selected tab: build that stack on its first showing.
        Stack *stack = selectedStack();
        if (!m_root->entries.isEmpty() && m_root->entries.last()->kind == Entry::TabsEntry && stack
            && stack->entries.isEmpty()) {
            target = stack->tabPath;
            continue;
        }
        break;
    }
    // The flag has to be down before finish(), which otherwise returns at once.
    m_navigating = false;
    finish();
    // Takes one request; the nested call takes the next at its own end, so queued requests run in
    // the order they were asked for.
    if (!m_pending.isEmpty()) {
        Pending next = m_pending.takeFirst();
        navigate(next.path, std::move(next.onClosed));
    }
}

// Asks the route table about each prefix of the path, from "/" to the whole, and divides the pages
// found between the root stack and the stack of the owning tab. For "/list/5" the prefixes are
// "/", "/list" and "/list/5". Nothing is shown or changed here; a builder only describes its page,
// and createEntry() makes the widget later.
Router::Plan Router::resolve(const QString &fullPath)
{
    Plan plan;
    const QUrl url(fullPath);
    // The path stays encoded while it is split, so a "%2F" inside a value does not start a new
    // segment.
    QString path = url.path(QUrl::FullyEncoded);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QMap<QString, QString> query;
    // When a name is repeated the last value wins: "?a=1&a=2" gives a = "2".
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        query.insert(item.first, item.second);

    const QStringList segs = RouteMap::segments(path);
    // Paths do not climb: ".." names no page, not even as a parameter's value.
    const int climb = segs.indexOf(QStringLiteral(".."));
    QVector<Item> items;
    for (int k = 0; k <= segs.size(); ++k) {
        const bool last = k == segs.size();
        const QString prefix = QLatin1Char('/') + QStringList(segs.mid(0, k)).join(QLatin1Char('/'));
        // For "/a/../b" the ".." is at index 1, so the prefixes with k = 0 and 1 are matched as
        // usual, while k = 2 and 3 are not looked up and the path ends in the not-found page.
        const RouteMap::Match match = climb >= 0 && k > climb ? RouteMap::Match() : m_map.match(prefix);
        RouteData data;
        data.path = prefix;
        data.fullPath = last ? fullPath : prefix;
        if (!match.isValid()) {
            // A gap in the middle is simply left out of the chain; only the full path needs a page
            // of its own.
            if (last)
                items.append({data, Page::notFound()});
            continue;
        }
        data.pattern = match.pattern;
        data.pathParameters = match.pathParameters;
        // Lower pages do not get the query and their fullPath lacks it. Going from "/list/5?x=1"
        // to "/list/5?x=2" therefore replaces just the top page.
        if (last)
            data.queryParameters = query;
        Page page = m_map.builder(match.entry)(data);
        // A redirect at a shorter prefix ends the search, so a guard on "/school" covers
        // "/school/users" as well. The pages collected so far are dropped.
        if (page.kind == Page::Redirect) {
            plan.redirect = page.redirectTo;
            return plan;
        }
        // A builder may refuse a prefix without spoiling the longer path; at the end of the path
        // the refusal is shown as the not-found page.
        if (page.kind == Page::NotFound && !last)
            continue;
        if (page.kind == Page::Tabs && !plan.hasTabs) {
            plan.hasTabs = true;
            plan.tabPaths = page.tabPaths;
        }
        items.append({data, page});
    }

    plan.tabIndex = plan.hasTabs ? ownerTab(path, plan.tabPaths) : -1;
    // No tab owns the path, so the chain goes to the root stack whole. With the tabs "/home" and
    // "/chat", "/exam" becomes a page above the tab frame.
    if (plan.tabIndex < 0) {
        plan.root = items;
        return plan;
    }
    const QStringList tabSegs = RouteMap::segments(plan.tabPaths[plan.tabIndex]);
    // Prefixes above the tab path (such as "/home" for "/home/school/users") are not shown.
    bool seenTabs = false;
    for (const Item &item : items) {
        // Everything up to and including the tab frame belongs to the root. With the tab
        // "/home/school", the path "/home/school/users" puts "/" on the root, skips "/home" and
        // puts the last two prefixes in the tab.
        if (!seenTabs) {
            plan.root.append(item);
            seenTabs = item.page.kind == Page::Tabs;
        } else if (isUnder(RouteMap::segments(item.data.path), tabSegs)) {
            plan.tab.append(item);
        }
    }
    return plan;
}

void Router::apply(const Plan &plan, Completion onClosed)
{
    const bool intoTab = plan.tabIndex >= 0;
    // The callback goes to the stack that receives the target page, so here it is passed only when
    // no tab is involved.
    applyChain(*m_root, m_rootArea, plan.root, intoTab ? Completion() : onClosed);
    // A frame that was kept still has its old tab list, which the builder may have changed. This
    // has to come before the tab index is used, because the index refers to the new list.
    if (plan.hasTabs && m_tabs)
        setTabPaths(plan.tabPaths);
    if (intoTab && m_tabs && plan.tabIndex < int(m_tabStacks.size())) {
        Stack &stack = *m_tabStacks[plan.tabIndex];
        applyChain(stack, stack.area, plan.tab, onClosed);
        if (m_tabs->m_index != plan.tabIndex) {
            m_tabs->m_index = plan.tabIndex;
            emit m_tabs->changed();
        }
    }
    sync();
}

// Turns a stack into the given chain with as few new widgets as possible. From "/", "/list",
// "/list/1" to "/", "/list", "/list/2" the first two stay and the third is replaced; a move to
// "/list" just removes the third.
void Router::applyChain(Stack &stack, StackArea *area, const QVector<Item> &chain, Completion onClosed)
{
    int keep = 0;
    while (keep < chain.size() && keep < stack.entries.size()) {
        const EntryPtr &e = stack.entries[keep];
        // A modal ends the common part, so it is closed along with what lies above it. So does a
        // page from pushPage(), whose key "<page>" differs from the route's key.
        if (e->kind == Entry::ModalEntry || e->key != chain[keep].page.key
            || e->data.fullPath != chain[keep].data.fullPath)
            break;
        e->data = chain[keep].data;
        ++keep;
    }
    // Old entries go from the top down and before the new ones are made, so observers hear the
    // pops before the pushes.
    while (stack.entries.size() > keep)
        removeTop(stack, QVariant());
    for (int i = keep; i < chain.size(); ++i) {
        EntryPtr entry = createEntry(chain[i], area);
        EntryPtr previous = stack.entries.isEmpty() ? nullptr : stack.entries.last();
        stack.entries.append(entry);
        notifyPush(entry, previous);
    }
    // The top entry takes the callback even when it was already there; it runs once that entry has
    // been removed.
    if (onClosed && !stack.entries.isEmpty())
        stack.entries.last()->completions.append(std::move(onClosed));
}

// Makes the widget of a page and an entry for it, but does not touch the page's stack: the caller
// inserts the entry and tells the observers.
Router::EntryPtr Router::createEntry(const Item &item, StackArea *area)
{
    auto entry = std::make_shared<Entry>();
    entry->data = item.data;
    entry->key = item.page.key;
    entry->isFullScreenDialog = item.page.kind == Page::FullScreenDialog;
    QWidget *widget = nullptr;
    switch (item.page.kind) {
    case Page::Tabs: {
        entry->kind = Entry::TabsEntry;
        auto *host = new TabPageHost(area);
        host->setGeometry(area->rect());
        auto *state = new TabPageState(this, host);
        host->state = state;
        // The state and its stacks must be ready before the factory runs, so that the tab page can
        // find them from its constructor. setTabPaths() itself also works on m_tabs.
        m_tabs = state;
        m_tabStacks.clear();
        setTabPaths(item.page.tabPaths);
        if (item.page.factory)
            if (QWidget *content = item.page.factory(host))
                host->layout()->addWidget(content);
        widget = host;
        break;
    }
    case Page::NotFound:
        widget = new NotFoundPage(item.data.fullPath, area);
        break;
    default:
        widget = item.page.factory ? item.page.factory(area) : new NotFoundPage(item.data.fullPath, area);
        break;
    }
    // A factory may return a widget with another parent, but the area has to contain it for its
    // geometry and stacking order to count.
    if (widget->parentWidget() != area)
        widget->setParent(area);
    widget->setGeometry(area->rect());
    entry->widget = widget;
    return entry;
}

void Router::destroyEntry(const EntryPtr &entry)
{
    if (!entry || !entry->widget)
        return;
    QWidget *widget = entry->widget;
    // The tab stacks live inside the frame, so their widgets go with it and m_tabs must not
    // outlive the host.
    if (entry->kind == Entry::TabsEntry) {
        for (auto &stack : m_tabStacks)
            for (const EntryPtr &e : stack->entries)
                destroyEntry(e);
        m_tabStacks.clear();
        m_tabs = nullptr;
    }
    // The pop may have been started by a signal of this very widget, so it is hidden now and
    // deleted from the event loop, after its own code has returned.
    widget->hide();
    widget->deleteLater();
}

void Router::removeTop(Stack &stack, const QVariant &result) { removeAt(stack, int(stack.entries.size()) - 1, result); }

void Router::removeAt(Stack &stack, int index, const QVariant &result)
{
    // Also covers an empty stack, for which removeTop() passes -1.
    if (index < 0 || index >= stack.entries.size())
        return;
    EntryPtr entry = stack.entries.takeAt(index);
    EntryPtr below = stack.entries.isEmpty() ? nullptr : stack.entries.last();
    destroyEntry(entry);
    notifyPop(entry, below);
    // The callbacks wait in m_completions until finish() runs them, since one that navigates now
    // would meet stacks in the middle of a change.
    for (Completion &done : entry->completions)
        m_completions.append({std::move(done), result});
}

// Replaces the list of tabs and carries over the stacks whose path remains, with their open pages.
// The selection follows its path and not its number: with C selected, going from A, B, C to C, A
// moves the index from 2 to 0.
void Router::setTabPaths(const QStringList &paths)
{
    if (!m_tabs)
        return;
    if (m_tabs->m_paths == paths && int(m_tabStacks.size()) == paths.size())
        return;
    const QString selected = m_tabs->m_paths.value(m_tabs->m_index);
    std::vector<std::unique_ptr<Stack>> stacks;
    for (const QString &path : paths) {
        std::unique_ptr<Stack> found;
        // Moving the stack out leaves a null behind, and the loop below takes what is not null as
        // the tabs that are gone.
        for (auto &old : m_tabStacks)
            if (old && old->tabPath == path)
                found = std::move(old);
        if (!found) {
            found = std::make_unique<Stack>();
            found->tabPath = path;
            found->area = new StackArea(m_tabs->m_view);
            Overlay::setNavigatorHost(found->area);
            m_tabs->m_view->layout()->addWidget(found->area);
        }
        stacks.push_back(std::move(found));
    }
    for (auto &old : m_tabStacks) {
        if (!old)
            continue;
        while (!old->entries.isEmpty())
            removeTop(*old, QVariant());
        old->area->deleteLater();
    }
    m_tabStacks = std::move(stacks);
    m_tabs->m_paths = paths;
    const int index = paths.indexOf(selected);
    // When the selected tab is gone, the first one takes its place.
    m_tabs->m_index = index >= 0 ? index : 0;
    emit m_tabs->changed();
}

// Asks the builder of "/" for the tab list again, without a navigation. Any answer other than a
// tab page leaves things as they are.
void Router::rebuildTabs()
{
    if (!m_tabs)
        return;
    const RouteMap::Match match = m_map.match(QStringLiteral("/"));
    if (!match.isValid())
        return;
    RouteData data;
    data.path = data.fullPath = QStringLiteral("/");
    data.pattern = match.pattern;
    const Page page = m_map.builder(match.entry)(data);
    if (page.kind != Page::Tabs)
        return;
    setTabPaths(page.tabPaths);
    Stack *stack = selectedStack();
    // The tab now selected may be new and have no page. Navigating to its path builds one and does
    // the sync() and finish() of this change as well.
    if (stack && stack->entries.isEmpty() && !m_root->entries.isEmpty()
        && m_root->entries.last()->kind == Entry::TabsEntry) {
        navigate(stack->tabPath, {});
        return;
    }
    sync();
    finish();
}

void Router::rebuildPages()
{
    auto mark = [this](const Stack &stack) {
        // Pages from pushPage() have no route that could build them again, so they are left out,
        // as are modals and the tab frame.
        for (const EntryPtr &e : stack.entries)
            if (e->kind == Entry::PageEntry && e->key != QLatin1String("<page>"))
                m_stalePages.push_back(e);
    };
    mark(*m_root);
    for (const auto &stack : m_tabStacks)
        mark(*stack);
    m_pagesRebuild.request();
}

// Builds the marked pages anew and swaps the widgets inside their entries. Position, route data
// and callbacks stay, and observers see neither a pop nor a push for a swapped page.
void Router::rebuildStalePages()
{
    // A navigation is changing the stacks; the marks are kept and the rebuild is asked for again.
    if (m_navigating) {
        m_pagesRebuild.request();
        return;
    }
    // Taken out first, so marks set by a page built below go into a new list and are not lost.
    const auto stale = std::move(m_stalePages);
    m_stalePages.clear();
    auto isStale = [&stale](const EntryPtr &entry) {
        for (const auto &weak : stale)
            if (weak.lock() == entry)
                return true;
        return false;
    };
    QVector<Stack *> stacks{m_root.get()};
    for (auto &stack : m_tabStacks)
        stacks.append(stack.get());
    bool changed = false;
    for (Stack *stack : stacks) {
        for (int i = 0; i < stack->entries.size(); ++i) {
            const EntryPtr entry = stack->entries[i];
            if (!isStale(entry))
                continue;
            const RouteMap::Match match = m_map.match(entry->data.path);
            // A page whose route is no longer in the table keeps its old widget.
            if (!match.isValid())
                continue;
            const Page page = m_map.builder(match.entry)(entry->data);
            if (page.kind == Page::Redirect) {
                // Its guard refuses the new session: the page goes, the pages above it stay.
                removeAt(*stack, i--, QVariant());
                changed = true;
                continue;
            }
            if (page.kind != Page::Plain && page.kind != Page::FullScreenDialog)
                continue;
            // The temporary entry just carries the new widget, key and dialog flag. As the old
            // entry object remains, finish() sees no change of route from the swap.
            const EntryPtr fresh = createEntry({entry->data, page}, stack->area);
            QPointer<QWidget> old = entry->widget;
            entry->widget = fresh->widget;
            entry->key = fresh->key;
            entry->isFullScreenDialog = fresh->isFullScreenDialog;
            if (old) {
                old->hide();
                old->deleteLater();
            }
            changed = true;
        }
    }
    if (!changed)
        return;
    // A tab whose pages all went shows its own first page again.
    Stack *selected = selectedStack();
    if (selected && selected->entries.isEmpty() && !m_root->entries.isEmpty()
        && m_root->entries.last()->kind == Entry::TabsEntry) {
        const bool keep = m_keepOverlays;
        // navigate() would close the open dialogs, which have to survive a rebuild. The previous
        // value is put back afterwards, as the flag may have been set already.
        m_keepOverlays = true;
        navigate(selected->tabPath, {});
        m_keepOverlays = keep;
    } else {
        sync();
    }
    // The new pages were made on top of their stacks: dialogs and sheets open on them stay above.
    overlay();
    if (m_overlay)
        for (OverlayRoute *route : m_overlay->routes())
            route->raise();
    finish();
}

// Empties the tabs that are not shown; selectTab() builds the first page of such a tab when it is
// opened again.
void Router::resetHiddenTabs()
{
    if (!m_tabs)
        return;
    for (int i = 0; i < int(m_tabStacks.size()); ++i) {
        if (i == m_tabs->m_index)
            continue;
        Stack &stack = *m_tabStacks[i];
        while (!stack.entries.isEmpty())
            removeTop(stack, QVariant());
    }
    finish();
}

TabPageState *Router::tabState() const { return m_tabs; }

void Router::selectTab(int index)
{
    if (!m_tabs || index < 0 || index >= int(m_tabStacks.size()))
        return;
    // An empty tab goes through navigate(), which builds its pages and selects it. Otherwise only
    // the index changes and the tab appears as it was left.
    if (m_tabStacks[index]->entries.isEmpty()) {
        navigate(m_tabStacks[index]->tabPath, {});
        return;
    }
    if (m_tabs->m_index != index) {
        m_tabs->m_index = index;
        emit m_tabs->changed();
    }
    sync();
    finish();
}

Router::Stack *Router::selectedStack() const
{
    if (!m_tabs || m_tabs->m_index < 0 || m_tabs->m_index >= int(m_tabStacks.size()))
        return nullptr;
    return m_tabStacks[m_tabs->m_index].get();
}

// --- pops ------------------------------------------------------------------------------------

Router::Stack *Router::stackOfTop(bool forPop) const
{
    // Root entries above the first cover the tabs and come first. For a pop, the selected tab
    // counts only while it has more than one page, so its first page stays; for a new modal, one
    // page or none is enough.
    if (m_root->entries.size() > 1)
        return m_root.get();
    Stack *stack = selectedStack();
    if (stack && (!forPop || stack->entries.size() > 1))
        return stack;
    return forPop ? nullptr : m_root.get();
}

bool Router::canPop() const
{
    // overlay() renews the stored overlay pointer, so it is not const.
    const_cast<Router *>(this)->overlay();
    return stackOfTop(true) != nullptr || (m_overlay && m_overlay->topRoute());
}

bool Router::canPopRoot() const
{
    const_cast<Router *>(this)->overlay();
    return m_root->entries.size() > 1 || (m_overlay && m_overlay->topRoute());
}

// Closes the topmost layer: an overlay route if there is one to close, else the top of the root or
// of the selected tab. False means that there was nothing to go back from, for example at the
// first page of a tab.
bool Router::pop(const QVariant &result)
{
    if (popOverlay(result))
        return true;
    Stack *stack = stackOfTop(true);
    if (!stack)
        return false;
    removeTop(*stack, result);
    sync();
    finish();
    return true;
}

// Like pop(), but passes over the tab's own stack: pages open inside a tab are not closed by it.
bool Router::popRoot(const QVariant &result)
{
    if (popOverlay(result))
        return true;
    if (!canPopRoot())
        return false;
    removeTop(*m_root, result);
    sync();
    finish();
    return true;
}

void Router::popUntil(const std::function<bool(const RouteData &)> &test)
{
    // The test gets the current page, which is the page beneath when a dialog or modal is open. If
    // that page passes, the dialog above it stays open too.
    while (canPop() && !test(currentRoute())) {
        if (popOverlay(QVariant()))
            continue;
        Stack *stack = stackOfTop(true);
        removeTop(*stack, QVariant());
    }
    // Done once after the loop, so the pages passed on the way are not reported as current routes.
    sync();
    finish();
}

// --- modals ----------------------------------------------------------------------------------

void Router::showModal(QWidget *layer, const ModalOptions &options, Completion onClosed)
{
    // By default the modal joins the stack in view, so one opened in a tab covers that tab and is
    // hidden when another is selected.
    Stack *stack = options.onRoot ? m_root.get() : stackOfTop(false);
    if (!stack)
        stack = m_root.get();
    auto entry = std::make_shared<Entry>();
    entry->kind = Entry::ModalEntry;
    entry->isBottomSheet = options.isBottomSheet;
    // A modal has no address of its own, so observers get the path of the page beneath it.
    entry->data = currentRoute();
    entry->key = QStringLiteral("<modal>");
    entry->widget = layer;
    if (onClosed)
        entry->completions.append(std::move(onClosed));
    layer->setParent(stack->area);
    layer->setGeometry(stack->area->rect());
    EntryPtr previous = stack->entries.isEmpty() ? nullptr : stack->entries.last();
    stack->entries.append(entry);
    notifyPush(entry, previous);
    sync();
    // Follows sync(), which has shown the layer, so that keys go to it and not to the page it
    // covers.
    layer->setFocus();
    finish();
}

bool Router::closeModal(QWidget *layer, const QVariant &result)
{
    // The layer may be in a tab that is hidden by now, or under entries added later, so the search
    // covers all stacks and positions.
    QVector<Stack *> stacks{m_root.get()};
    for (auto &s : m_tabStacks)
        stacks.append(s.get());
    for (Stack *stack : stacks) {
        for (int i = int(stack->entries.size()) - 1; i >= 0; --i) {
            if (stack->entries[i]->kind == Entry::ModalEntry && stack->entries[i]->widget == layer) {
                removeAt(*stack, i, result);
                sync();
                finish();
                return true;
            }
        }
    }
    return false;
}

// Puts a page without a route on the root stack, above the tabs. It borrows the data of the
// current route, so the path stays the same, yet finish() reports a change because the entry is a
// new one.
void Router::pushPage(PageFactory factory, Completion onClosed)
{
    Item item;
    item.data = currentRoute();
    item.page = Page::plain(QStringLiteral("<page>"), std::move(factory));
    EntryPtr entry = createEntry(item, m_rootArea);
    if (onClosed)
        entry->completions.append(std::move(onClosed));
    EntryPtr previous = m_root->entries.isEmpty() ? nullptr : m_root->entries.last();
    m_root->entries.append(entry);
    notifyPush(entry, previous);
    sync();
    finish();
}

// --- current route ---------------------------------------------------------------------------

Router::EntryPtr Router::currentEntry() const
{
    // Modals are passed over, so opening one does not change the current route. The tab frame
    // gives way to the top page of its selected tab and stands for itself only while that tab has
    // none.
    for (int i = int(m_root->entries.size()) - 1; i >= 0; --i) {
        const EntryPtr &e = m_root->entries[i];
        if (e->kind == Entry::ModalEntry)
            continue;
        if (e->kind == Entry::TabsEntry) {
            if (Stack *stack = selectedStack())
                for (int j = int(stack->entries.size()) - 1; j >= 0; --j)
                    if (stack->entries[j]->kind != Entry::ModalEntry)
                        return stack->entries[j];
        }
        return e;
    }
    return nullptr;
}

RouteData Router::currentRoute() const
{
    EntryPtr entry = currentEntry();
    return entry ? entry->data : RouteData{};
}

QWidget *Router::currentPage() const
{
    EntryPtr entry = currentEntry();
    return entry ? entry->widget.data() : nullptr;
}

QStringList Router::rootStackPaths() const
{
    QStringList out;
    // Runs from the bottom to the top; PageCurrentWatch checks whether the last item is the modal
    // mark.
    for (const EntryPtr &e : m_root->entries)
        out << (e->kind == Entry::ModalEntry ? QStringLiteral("<modal>") : e->data.fullPath);
    return out;
}

QStringList Router::tabStackPaths(int tab) const
{
    QStringList out;
    if (tab < 0 || tab >= int(m_tabStacks.size()))
        return out;
    for (const EntryPtr &e : m_tabStacks[tab]->entries)
        out << (e->kind == Entry::ModalEntry ? QStringLiteral("<modal>") : e->data.fullPath);
    return out;
}

// --- showing and notifying ---------------------------------------------------------------------

void Router::sync()
{
    auto show = [](Stack &stack) {
        // The highest entry that is not a modal is the page in view. With page A, page B and a
        // modal, `top` is 1: A is hidden, while B and the modal are shown.
        int top = -1;
        for (int i = int(stack.entries.size()) - 1; i >= 0; --i)
            if (stack.entries[i]->kind != Entry::ModalEntry) {
                top = i;
                break;
            }
        for (int i = 0; i < stack.entries.size(); ++i) {
            QWidget *w = stack.entries[i]->widget;
            if (!w)
                continue;
            const bool visible = i >= top;
            if (visible) {
                w->setGeometry(stack.area->rect());
                w->show();
                // Raised from the bottom up, the last entry ends on top.
                w->raise();
            } else {
                w->hide();
            }
        }
    };
    show(*m_root);
    for (int i = 0; i < int(m_tabStacks.size()); ++i) {
        show(*m_tabStacks[i]);
        // The areas share one layout, where hidden ones take no room, so the selected tab fills
        // the view.
        m_tabStacks[i]->area->setVisible(m_tabs && i == m_tabs->m_index);
    }
}

// Ends a change: tells the observers if the current route is another one, then runs the callbacks
// of the entries removed since the last call.
void Router::finish()
{
    // navigate() calls this again at its end; until then the callbacks stay queued.
    if (m_navigating)
        return;
    // The queue is emptied before anything is called, because an observer or callback that
    // navigates comes back here and must not run the same callbacks again.
    auto completions = std::move(m_completions);
    m_completions.clear();
    EntryPtr current = currentEntry();
    // m_reported does not keep the entry alive: once the old entry is gone it yields null, so a
    // new entry cannot be mistaken for it.
    const bool changed = current != m_reported.lock() || (current && current->data.fullPath != m_reportedPath);
    if (changed) {
        m_reported = current;
        m_reportedPath = current ? current->data.fullPath : QString();
    }
    if (changed && current) {
        // Copies, since an observer may navigate and so remove the entry while the loop runs.
        const RouteData data = current->data;
        QPointer<QWidget> page = current->widget;
        // The loop runs over a copy of the list, so an observer may remove itself during the call.
        for (RouterObserver *observer : QVector<RouterObserver *>(m_observers))
            observer->didChangeRoute(data, page);
        emit routeChanged(data.fullPath);
    }
    // Last, so that a completion that navigates is reported after this change.
    for (auto &done : completions)
        if (done.first)
            done.first(done.second);
}

RouteInfo Router::infoOf(const EntryPtr &entry)
{
    RouteInfo info;
    info.path = entry->data.fullPath;
    info.isModal = entry->kind == Entry::ModalEntry;
    info.isBottomSheet = entry->isBottomSheet;
    info.isFullScreenDialog = entry->isFullScreenDialog;
    return info;
}

void Router::notifyPush(const EntryPtr &entry, const EntryPtr &previous)
{
    const RouteInfo route = infoOf(entry);
    const RouteInfo below = previous ? infoOf(previous) : RouteInfo{};
    // `previous` is null for the first entry of a stack, and the observer then gets a null
    // pointer. Otherwise the pointer is to a local value, good for the length of the call.
    for (RouterObserver *observer : QVector<RouterObserver *>(m_observers))
        observer->didPush(route, previous ? &below : nullptr);
}

void Router::notifyPop(const EntryPtr &entry, const EntryPtr &previous)
{
    const RouteInfo route = infoOf(entry);
    const RouteInfo below = previous ? infoOf(previous) : RouteInfo{};
    for (RouterObserver *observer : QVector<RouterObserver *>(m_observers))
        observer->didPop(route, previous ? &below : nullptr);
}

// --- the window's overlay ------------------------------------------------------------------------

Overlay *Router::overlay()
{
    Overlay *current = Overlay::of(this);
    // The routes of the previous overlay are forgotten without being reported as pops; those
    // already open in the new one are reported as pushes by syncOverlay().
    if (current != m_overlay) {
        if (m_overlay)
            disconnect(m_overlay, nullptr, this, nullptr);
        m_overlay = current;
        m_overlayRoutes.clear();
        if (current)
            connect(current, &Overlay::routesChanged, this, &Router::syncOverlay);
        syncOverlay();
    }
    return current;
}

RouteInfo Router::overlayInfo(OverlayRoute *route) const
{
    RouteInfo info;
    info.path = currentRoute().fullPath;
    info.isModal = true;
    info.isBottomSheet = route->kind() == OverlayRoute::Kind::Sheet;
    return info;
}

// Reports the overlay's routes that opened or closed since the last look as pushes and pops.
void Router::syncOverlay()
{
    const QList<OverlayRoute *> now = m_overlay ? m_overlay->routes() : QList<OverlayRoute *>();
    EntryPtr page = currentEntry();
    const RouteInfo pageInfo = page ? infoOf(page) : RouteInfo{};
    QVector<QPointer<OverlayRoute>> kept;
    // Goes from the top down, so that a closed route is reported with the one that lay under it.
    // If A and B were known and the overlay now has A and C, B is popped above A, and then C is
    // pushed above A.
    for (int i = int(m_overlayRoutes.size()) - 1; i >= 0; --i) {
        OverlayRoute *route = m_overlayRoutes[i];
        if (route && now.contains(route))
            continue;
        // Removed before the observers are called, so that a nested sync does not report the same
        // route again.
        m_overlayRoutes.removeAt(i);
        RouteInfo info;
        info.path = pageInfo.path;
        info.isModal = true;
        // A route that is already destroyed can no longer tell its kind, so it is not reported as
        // a sheet.
        info.isBottomSheet = route ? route->kind() == OverlayRoute::Kind::Sheet : false;
        const RouteInfo below = m_overlayRoutes.isEmpty() ? pageInfo : overlayInfo(m_overlayRoutes.last());
        for (RouterObserver *observer : QVector<RouterObserver *>(m_observers))
            observer->didPop(info, &below);
    }
    for (OverlayRoute *route : now) {
        bool known = false;
        for (const auto &r : m_overlayRoutes)
            known = known || r == route;
        if (known)
            continue;
        const RouteInfo below = m_overlayRoutes.isEmpty() ? pageInfo : overlayInfo(m_overlayRoutes.last());
        m_overlayRoutes.append(route);
        const RouteInfo info = overlayInfo(route);
        for (RouterObserver *observer : QVector<RouterObserver *>(m_observers))
            observer->didPush(info, &below);
    }
}

// Closes the top route of the overlay and returns true, or returns false so that the caller goes
// on to the page stacks.
bool Router::popOverlay(const QVariant &result)
{
    overlay();
    // Routes kept under a page wait for it: the back key closes the page first.
    if (m_overlay && m_overlay->topRoute() && m_keptOverlays.contains(m_overlay->topRoute()))
        return false;
    if (!m_overlay || !m_overlay->popTopRoute(result))
        return false;
    syncOverlay();
    return true;
}

void Router::closeOverlayRoutes()
{
    overlay();
    if (!m_overlay)
        return;
    for (OverlayRoute *route : m_overlay->routes())
        route->close();
    // Reports the closed routes now, so observers hear of them before the pages that navigate() is
    // about to push.
    syncOverlay();
}
