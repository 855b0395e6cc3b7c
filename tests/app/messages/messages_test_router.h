// What the chat tests share: a shown router with a plain "root" under the test's own pages, and
// the query a page last sent.
#pragma once

#include "support/fake_service.h"
#include "toolkit/router/router.h"

#include <QLabel>
#include <functional>
#include <memory>

namespace messages_test {

inline std::unique_ptr<Router> openAt(const QString &path, const std::function<void(RouteMap &)> &addPages)
{
    auto router = std::make_unique<Router>();
    RouteMap map;
    map.add("/", [](const RouteData &) { return Page::plain("root", [](QWidget *p) { return new QLabel("root", p); }); });
    addPages(map);
    router->setRouteMap(map);
    router->resize(900, 700);
    router->show();
    router->push(path);
    return router;
}

// Without the cache-busting "v" the client appends.
inline QString lastQuery(const FakeService &service, const QString &path)
{
    const auto r = service.requestsTo(path);
    return r.isEmpty() ? QString() : r.last().rawQuery.section("&v=", 0, 0);
}

} // namespace messages_test
