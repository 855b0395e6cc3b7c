// The time from the module's entry point to the first painted tab frame (offscreen, no service),
// and matching 10,000 paths against the application's route table.
#include "src/main_with_tabs/route_table.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/module_entry.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QLibrary>
#include <QMainWindow>
#include <benchmark/benchmark.h>

namespace {

// Twenty-five paths, so one pass of 10,000 matches tries each of them 400 times.
const QStringList kPaths{
    "/", "/home", "/home/news", "/home/news/17", "/home/school/users/42/edit", "/home/school/users/search/9",
    "/study/23/4", "/study/23/4/theme/811", "/study/23/4/lessons/3/12", "/testings/23/themes",
    "/testings/23/sets", "/start/bookmarked", "/start/most-failed", "/start/trials/5", "/start/1024",
    "/library/types/", "/library/rules/12", "/library/signs-and-marks/marks/2", "/videos/study/77",
    "/schedule/calendar/history/5", "/schedule/calendar/9/101", "/messages/search", "/messages/187",
    "/viewer", "/nowhere/at/all",
};

void matchTenThousandPaths(benchmark::State &state)
{
    const RouteMap map = veloraRouteMap([] { return QStringList{"/home", "/study", "/library", "/testings"}; });
    // After SkipWithError the timing loop does not run, so a table of another size yields an error
    // instead of a figure.
    if (map.size() != 69)
        state.SkipWithError("the table is not complete");
    int matched = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            matched += map.match(kPaths[i % kPaths.size()]).isValid();
        benchmark::DoNotOptimize(matched);
    }
    // The library divides this total by the measured time: 50 iterations count as 500,000 paths.
    state.counters["paths/s"] = benchmark::Counter(10000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// Waits for the first paint of the tab bar, whoever created it.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    // Installed on the application, it sees the event before the widget does. Returning false lets
    // the paint go ahead, so it is done by the time processEvents returns and the flag is read.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("tabBar"))
            painted = true;
        return false;
    }
};

void entryPointToFirstPaintedTabFrame(benchmark::State &state)
{
    // resolve() loads the library on demand and gives null if that or the symbol lookup fails.
    // This happens once, before the loop, so loading the module is not timed.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/data/app.so"));
    auto entry = reinterpret_cast<VeloraModuleEntry>(module.resolve("velora_module_main"));
    if (!entry) {
        state.SkipWithError("the application module is not built");
        return;
    }
    for (auto _ : state) {
        QMainWindow host;
        host.resize(1280, 720);
        FirstPaint watcher;
        // The filter has to be in place before the entry point runs, since the first paint could
        // otherwise be missed. Creating and sizing the host window stays outside the timer.
        qApp->installEventFilter(&watcher);
        QElapsedTimer timer;
        timer.start();
        char name[] = "velora";
        char *argv[] = {name, nullptr};
        if (entry(&host, 1, argv) != 0) {
            state.SkipWithError("the module did not start");
            break;
        }
        host.show();
        // The ten-second limit keeps a tab bar that never paints from hanging the run; the check
        // after the loop turns that case into an error.
        while (!watcher.painted && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Manual time is given in seconds: 250,000,000 ns is reported as 0.25.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        qApp->removeEventFilter(&watcher);
        if (!watcher.painted)
            state.SkipWithError("no tab frame was painted");
    }
}

} // namespace

BENCHMARK(matchTenThousandPaths)->Unit(benchmark::kMicrosecond);
BENCHMARK(entryPointToFirstPaintedTabFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    // No service: the home page's load fails at once on a closed port.
    qputenv("VELORA_SERVICE_HOST", "127.0.0.1:9");
    return bench::run(argc, argv, [] {
        store_fixture::reset();
        bench::quiet();
    });
}
