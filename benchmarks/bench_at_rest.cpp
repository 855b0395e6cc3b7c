// The program left alone on each tab's first page, against the dev service: the timer events it
// takes and the CPU it spends per second of rest, once the page has loaded and settled.
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/fonts.h"
#include "bench_support.h"
#include "support/dev_service_process.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// One account to measure; the level goes both into the stored profile and into the choice of tabs.
struct Role {
    const char *name;
    qint64 id; // 0: a guest
    int level;
};

void signIn(const Role &role)
{
    // Reset comes first, so a guest doesn't inherit the token of the role measured before.
    store_fixture::reset();
    if (!role.id)
        return;
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("dev-token-%1").arg(role.id));
    store.write("profile", QStringLiteral(R"({"id": %1, "name": "Тест", "image": "", "permission_level": %2})")
                               .arg(role.id)
                               .arg(role.level));
}

void atRest(benchmark::State &state, Role role, QString path)
{
    // The store is filled before the app is built, so that it starts in this role.
    signIn(role);
    VeloraApp app(nullptr, path);
    app.resize(1280, 800);
    app.show();
    bench::rest(3000); // the answers come, the entrances play out
    bench::measureRest(state);
}

} // namespace

int main(int argc, char **argv)
{
    test_env::prepare();
    // Set only when the caller chose no platform, and before QApplication, which picks the
    // platform plugin as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fonts::ensureLoaded();
    // Drops all Qt messages, which is why a failed start below is printed with fprintf.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    DevServiceProcess service;
    QString error;
    if (!service.start(&error)) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    for (const Role &role : {Role{"guest", 0, -1}, Role{"learner", 102, 0}, Role{"instructor", 103, 1},
                             Role{"administrator", 105, 3}}) {
        // Registered at run time because the tabs depend on the role; 1280 matches the window
        // width in atRest(). A path "/videos" for the guest would give
        // "BM_TabAtRest/guest/videos".
        for (const QString &path : homeTabPaths(role.id != 0, role.level, 1280)) {
            const std::string name = std::string("BM_TabAtRest/") + role.name + path.toStdString();
            benchmark::RegisterBenchmark(name.c_str(), atRest, role, path)
                ->Iterations(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    service.stop();
    return 0;
}
