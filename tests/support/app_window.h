// The whole app in its own window, opened at a path as a user who starts it there sees it.
#pragma once

#include "src/main_with_tabs/velora_app.h"
#include "toolkit/router/router.h"

#include <QSize>
#include <QString>
#include <memory>

class AppWindow
{
public:
    enum class Settle {
        shown,   // shown, nothing run yet: the test sees the first build
        exposed, // the window is on screen and the posted events have run
        active,  // as exposed, and the window has the keyboard
    };

    // Opens a new app at `path`, closing the one opened before; without a `size` the window keeps
    // the app's own first size.
    VeloraApp *open(const QString &path, QSize size = {}, Settle settle = Settle::shown);

    VeloraApp *get() const { return m_app.get(); }
    VeloraApp *operator->() const { return m_app.get(); }
    explicit operator bool() const { return bool(m_app); }
    void reset() { m_app.reset(); }
    Router *router() const { return m_app->router(); }
    // The page on top of the router's stack, when it is a `T`.
    template <typename T>
    T *page() const
    {
        return qobject_cast<T *>(router()->currentPage());
    }

private:
    std::unique_ptr<VeloraApp> m_app;
};
