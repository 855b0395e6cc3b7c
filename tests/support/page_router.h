// A router over the pages a test builds: the page under test and stand-ins for the screens it
// leads to, which record the paths pushed to them.
#pragma once

#include "toolkit/router/route_map.h"
#include "toolkit/router/router.h"

#include <QLabel>
#include <QStringList>
#include <memory>

namespace page_router {

// A plain page named `name` (its text too) at `pattern`; each push appends its path to `pushed`.
inline void addStandIn(RouteMap &map, QAnyStringView pattern, const QString &name, QStringList *pushed = nullptr)
{
    map.add(pattern, [name, pushed](const RouteData &d) {
        if (pushed)
            *pushed << d.path;
        return Page::plain(name, [name](QWidget *parent) { return new QLabel(name, parent); });
    });
}

// The router over `map`, shown at `size` with `path` pushed.
inline std::unique_ptr<Router> show(const RouteMap &map, const QString &path, QSize size = QSize(1000, 800))
{
    auto router = std::make_unique<Router>();
    router->setRouteMap(map);
    router->resize(size);
    router->show();
    router->push(path);
    return router;
}

} // namespace page_router
