// The program: the main window over the platform layer's Qt side, the application module as
// its engine, Qt's event loop as the message loop.
#include "runner/core/engine_host_window.h"
#include "runner/qt/module_view_controller.h"
#include "runner/qt/qt_platform.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Velora"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    QApplication app(argc, argv);
    // The frame's own rule ends the loop: the quit posted when it is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);

    runner::EngineProject project;
    project.modulePath = "data/libapp.so";
    for (int i = 1; i < argc; ++i)
        project.arguments.emplace_back(argv[i]);
    const QString programDir = QCoreApplication::applicationDirPath();
    runner::EngineHostWindow window(project, [programDir](int width, int height, const runner::EngineProject &p) {
        return std::make_unique<runner::ModuleViewController>(width, height, p, programDir);
    });
    if (!window.OpenWindow(u"Velora", {10, 10}, {1280, 720}))
        return 1;
    window.SetQuitWhenClosed(true);

    // Smoke runs: report the window, then close it as the user would.
    const int smokeMs = qEnvironmentVariableIntValue("VELORA_SMOKE_EXIT_MS");
    if (smokeMs > 0) {
        QTimer::singleShot(smokeMs, &app, [&window] {
            if (QWidget *frame = runner::qtWidget(window.GetHandle())) {
                std::printf("window title: %s\n", frame->windowTitle().toUtf8().constData());
                std::printf("window size: %dx%d\n", frame->width(), frame->height());
                std::fflush(stdout);
                frame->close();
            }
        });
    }
    const int rc = app.exec();
    return rc == 0 ? 0 : 1;
}
