// main() for Qt Test executables: each run gets its own home, store and secure folders.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace test_env {

// Points HOME, the store folder and the secure folder at a fresh temporary directory.
inline QTemporaryDir &prepare()
{
    static QTemporaryDir dir;
    qputenv("HOME", dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/.local/share").toUtf8());
    qputenv("XDG_CACHE_HOME", (dir.path() + "/.cache").toUtf8());
    qputenv("VELORA_STORE_DIR", (dir.path() + "/Documents").toUtf8());
    qputenv("VELORA_SECURE_DIR", (dir.path() + "/secure").toUtf8());
    qputenv("VELORA_SECURE_STORAGE", "file");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return dir;
}

// Work to do once the verdict is in, before the process leaves without its teardown: end child
// processes, remove folders. Run newest first.
inline std::vector<std::function<void()>> &verdictHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
inline void atVerdict(std::function<void()> hook) { verdictHooks().push_back(std::move(hook)); }
inline void runVerdictHooks()
{
    auto &hooks = verdictHooks();
    while (!hooks.empty()) {
        auto hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
}

} // namespace test_env

// _Exit skips the leak checker's exit hook, so the sanitizer build runs it before leaving: what
// is still reachable (the application, the test object) is not a leak; the rest fails the run.
#if defined(__SANITIZE_ADDRESS__)
namespace test_env {
// The leak checker stops every thread to read its stack, and a pool thread that ends just then
// (an idle one expires after 30 s) can crash the checker itself: the pools are emptied first.
inline void quietThreadPools()
{
    QThreadPool::globalInstance()->waitForDone(5000);
    for (QThreadPool *pool : qApp->findChildren<QThreadPool *>())
        pool->waitForDone(5000);
}
} // namespace test_env
#define VELORA_TEST_LEAK_CHECK() (test_env::quietThreadPools(), __lsan_do_leak_check())
#else
#define VELORA_TEST_LEAK_CHECK() ((void)0)
#endif

#define VELORA_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        test_env::prepare();                                                                       \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        QApplication::setApplicationName(QStringLiteral("VeloraTests"));                           \
        TestObject tc;                                                                             \
        const int rc = QTest::qExec(&tc, argc, argv);                                              \
        /* Qt 6.4's network thread can crash while the application object tears down after a  */ \
        /* run with abandoned replies; the verdict is in, so leave without the teardown.        */ \
        test_env::runVerdictHooks();                                                               \
        std::fflush(stdout);                                                                       \
        std::fflush(stderr);                                                                       \
        test_env::prepare().remove();                                                              \
        VELORA_TEST_LEAK_CHECK();                                                                  \
        std::_Exit(rc);                                                                            \
    }
