// Tells a page when it becomes the one the user looks at: the current page of its router with no
// dialog or sheet above it.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class Router;
class Overlay;
class QWidget;

// `onCurrent` runs at the page's first showing and whenever it is again the current page with
// nothing over it (a page, dialog or sheet above it closed, or its tab shown again). Window
// activation does not count. Checks run a turn after each change, so a sheet that closes only
// to open a page does not count either.
class PageCurrentWatch : public QObject
{
    Q_OBJECT
public:
    PageCurrentWatch(QWidget *page, std::function<void()> onCurrent);
    bool isCurrent() const { return m_current; }
    // Whether `page` is its router's current page with no dialog, sheet or modal above it.
    static bool isPageCurrent(const QWidget *page);

private:
    void scheduleCheck();
    void check();
    void connectSources();

    QPointer<QWidget> m_page;
    std::function<void()> m_onCurrent;
    QPointer<Router> m_router;
    QPointer<Overlay> m_overlay;
    bool m_current = false;
    bool m_checkQueued = false;
};
