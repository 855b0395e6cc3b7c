// The program: makes the application object and runs the runner's start-up over the platform
// layer's Qt side, with the application module as its engine.
#include "runner/core/runner_main.h"
#include "runner/qt/module_view_controller.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Smoke runs: report the window, then close it as the user would.
void closeFramesForSmokeRun()
{
    // Closing a frame deletes the windows it owns (its menus), which the list also holds.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const QList<QPointer<QWidget>> frames(windows.begin(), windows.end());
    for (const QPointer<QWidget> &frame : frames) {
        if (!frame || !frame->isVisible())
            continue;
        std::printf("window title: %s\n", frame->windowTitle().toUtf8().constData());
        std::printf("window size: %dx%d\n", frame->width(), frame->height());
        std::printf("window place: %d,%d on a screen of %dx%d\n", frame->x(), frame->y(),
                    frame->screen()->availableGeometry().width(), frame->screen()->availableGeometry().height());
        std::fflush(stdout);
        frame->close();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Velora"));
    QApplication::setOrganizationName(QStringLiteral("Velora"));
    QApplication app(argc, argv);
    // The frame's own rule ends the loop: the quit posted when it is destroyed.
    QApplication::setQuitOnLastWindowClosed(false);

    // Smoke runs close after VELORA_SMOKE_EXIT_MS, or once the file VELORA_SMOKE_EXIT_FILE
    // names appears (the script has seen what it waited for, however long that took).
    const int smokeMs = qEnvironmentVariableIntValue("VELORA_SMOKE_EXIT_MS");
    if (smokeMs > 0)
        QTimer::singleShot(smokeMs, &app, closeFramesForSmokeRun);
    const QString smokeFile = qEnvironmentVariable("VELORA_SMOKE_EXIT_FILE");
    if (!smokeFile.isEmpty()) {
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [poll, smokeFile] {
            if (!QFileInfo::exists(smokeFile))
                return;
            poll->stop();
            closeFramesForSmokeRun();
        });
        poll->start(100);
    }

    const QString programDir = QCoreApplication::applicationDirPath();
    const int rc = runner::RunRunner(runner::ArgumentsAsUtf8(argc, argv),
                             [programDir](int width, int height, const runner::EngineProject &project) {
                                 return std::make_unique<runner::ModuleViewController>(width, height, project, programDir);
                             });
    return runner::ModuleViewController::handedOver() ? 0 : rc;
}
