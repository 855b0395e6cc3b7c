// The application's route table: every path pattern, its page, its conversions and guards.
#pragma once

#include "toolkit/router/route_map.h"

#include <QStringList>
#include <functional>

// `tabPaths` gives the tab frame's paths at the moment the root page is built.
RouteMap veloraRouteMap(std::function<QStringList()> tabPaths);
