/*
 * Replaces the app window and waits as far as `settle` asks; a window that does not get there only
 * causes a warning, and the caller still receives the app.
 */
#include "support/app_window.h"

#include <QCoreApplication>
#include <QTest>

VeloraApp *AppWindow::open(const QString &path, QSize size, Settle settle)
{
    // The old window goes first: two apps would share the global keys.
    m_app.reset();
    // Without the reset, the new app would be built before this assignment destroyed the old one.
    m_app = std::make_unique<VeloraApp>(nullptr, path);
    if (size.isValid())
        m_app->resize(size);
    m_app->show();
    if (settle == Settle::active) {
        m_app->activateWindow();
        if (!QTest::qWaitForWindowActive(m_app.get()))
            qWarning("the app window did not become active");
    } else if (settle == Settle::exposed && !QTest::qWaitForWindowExposed(m_app.get())) {
        qWarning("the app window was not exposed");
    }
    if (settle != Settle::shown)
        QCoreApplication::processEvents();
    return m_app.get();
}
