/*
 * Calls a page back when it turns from covered or hidden into the current one. Signals of the
 * router and the overlay queue a check, and the check compares the new answer of isPageCurrent()
 * with the last one. The watch is a child of the page and goes with it.
 */
#include "toolkit/router/page_current_watch.h"

#include "toolkit/overlay.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

PageCurrentWatch::PageCurrentWatch(QWidget *page, std::function<void()> onCurrent)
    : QObject(page), m_page(page), m_onCurrent(std::move(onCurrent))
{
    connectSources();
    scheduleCheck();
}

void PageCurrentWatch::connectSources()
{
    if (!m_page)
        return;
    // Runs again before a check, since a page under construction may have no router or window yet.
    // A source already found is skipped, so its signal is not connected twice.
    if (!m_router) {
        m_router = Router::of(m_page);
        if (m_router)
            connect(m_router, &Router::routeChanged, this, &PageCurrentWatch::scheduleCheck);
    }
    if (!m_overlay && m_page->window() != m_page) {
        m_overlay = Overlay::of(m_page);
        if (m_overlay)
            connect(m_overlay, &Overlay::routesChanged, this, &PageCurrentWatch::scheduleCheck);
    }
}

bool PageCurrentWatch::isPageCurrent(const QWidget *page)
{
    if (!page)
        return false;
    Router *router = Router::of(page);
    if (!router)
        return false;
    const QWidget *current = router->currentPage();
    if (!current || !(current == page || current->isAncestorOf(page)))
        return false;
    if (Overlay *overlay = Overlay::of(page)) {
        // Routes hidden by Router::pushKeepingOverlays() do not cover the page.
        for (OverlayRoute *route : overlay->routes())
            if (route->isVisible())
                return false;
    }
    const QStringList root = router->rootStackPaths();
    if (!root.isEmpty() && root.last() == QLatin1String("<modal>"))
        return false;
    if (TabPageState *tabs = router->tabState()) {
        const QStringList tab = router->tabStackPaths(tabs->index());
        if (!tab.isEmpty() && tab.last() == QLatin1String("<modal>"))
            return false;
    }
    return true;
}

void PageCurrentWatch::scheduleCheck()
{
    if (m_checkQueued)
        return;
    // Several signals in one turn share a single check.
    m_checkQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_checkQueued = false;
        check();
    });
}

void PageCurrentWatch::check()
{
    connectSources();
    const bool current = isPageCurrent(m_page);
    const bool became = current && !m_current;
    m_current = current;
    if (became && m_onCurrent)
        m_onCurrent();
}
