// The host program: opens the main window and runs the application module from data/.
#include "toolkit/module_entry.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Velora"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velora"));
    window.setGeometry(10, 10, 1280, 720);

    // Only the program's own folder: a module in the current folder is never loaded.
    const QString modulePath = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data/libapp.so"));
    QLibrary module(modulePath);
    if (!module.load()) {
        std::fprintf(stderr, "Velora could not load its module %s: %s\n", qPrintable(modulePath),
                     qPrintable(module.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<VeloraModuleEntry>(module.resolve(kVeloraModuleEntrySymbol));
    if (!entry) {
        std::fprintf(stderr, "Velora module %s has no entry point\n", qPrintable(modulePath));
        return 1;
    }
    if (const int rc = entry(&window, argc - 1, argv + 1); rc != 0)
        return rc;
    window.show();

    // Smoke runs: report the window and leave after the given time.
    const int smokeMs = qEnvironmentVariableIntValue("VELORA_SMOKE_EXIT_MS");
    if (smokeMs > 0) {
        QTimer::singleShot(smokeMs, &app, [&] {
            std::printf("window title: %s\n", window.windowTitle().toUtf8().constData());
            std::printf("window size: %dx%d\n", window.width(), window.height());
            std::fflush(stdout);
            app.quit();
        });
    }
    return app.exec();
}
