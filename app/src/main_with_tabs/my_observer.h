// Watches navigation: counts the open bottom sheets and refetches tab screens when they return.
#pragma once

#include "toolkit/router/router_observer.h"

#include <QStringList>

// Modal bottom sheets stacked at the top of the navigation.
extern int openBottomSheets;
// True while the back key's exit confirmation is open.
extern bool exitDialogShown;

class MyObserver : public RouterObserver
{
public:
    void didPush(const RouteInfo &route, const RouteInfo *previous) override;
    void didPop(const RouteInfo &route, const RouteInfo *previous) override;
    void didChangeRoute(const RouteData &route, QWidget *page) override;

private:
    // Pages made by the navigation under way: a page made now runs its own first load.
    QStringList m_madePaths;
};
