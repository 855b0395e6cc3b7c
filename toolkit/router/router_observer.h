// Notifications of the router: pushes and pops on every stack, and the change of the current route.
#pragma once

#include "toolkit/router/page.h"

#include <QString>

class QWidget;

struct RouteInfo {
    QString path;
    bool isModal = false;
    bool isBottomSheet = false;
    bool isFullScreenDialog = false;
};

class RouterObserver
{
public:
    virtual ~RouterObserver() = default;
    // `previous` is the route below the pushed one (nullptr when the stack was empty).
    virtual void didPush(const RouteInfo &route, const RouteInfo *previous) { Q_UNUSED(route) Q_UNUSED(previous) }
    // `previous` is the route now on top of that stack (nullptr when none is left).
    virtual void didPop(const RouteInfo &route, const RouteInfo *previous) { Q_UNUSED(route) Q_UNUSED(previous) }
    // The current route became another one (a navigation, a pop, a tab switch).
    virtual void didChangeRoute(const RouteData &route, QWidget *page) { Q_UNUSED(route) Q_UNUSED(page) }
};
