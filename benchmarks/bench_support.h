// What the benchmarks share: the process's resident memory, the moment of a first paint, a page
// shown alone in a window, a signed-in learner and the offscreen application they run in.
#pragma once

#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/route_map.h"
#include "toolkit/router/router.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QObject>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <sys/resource.h>
#include <vector>

namespace bench {

// A photo-like JPEG of `size`, different for each seed: `boxes` coloured boxes of up to `box`.
inline QByteArray photoJpeg(int seed, QSize size, int boxes, QSize box)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QRandomGenerator rng(seed);
    for (int i = 0; i < boxes; ++i)
        p.fillRect(QRect(rng.bounded(size.width()), rng.bounded(size.height()), rng.bounded(box.width()), rng.bounded(box.height())),
                   QColor::fromHsv(rng.bounded(360), 120 + rng.bounded(120), 120 + rng.bounded(120)));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

inline double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

using WidgetMatch = std::function<bool(QObject *)>;

template <class T>
WidgetMatch isA()
{
    return [](QObject *w) { return qobject_cast<T *>(w) != nullptr; };
}

inline WidgetMatch named(const char *objectName)
{
    return [objectName](QObject *w) { return w->objectName() == QLatin1String(objectName); };
}

// The fake service of the whole run, made on first use.
inline FakeService &service()
{
    static FakeService s;
    return s;
}

// Serves `answer` at GET `path` on that service; `clock`, while an iteration points it at its
// timer, starts as the answer leaves.
inline void answerStartsClock(const QString &path, const QJsonObject &answer, QElapsedTimer *const &clock)
{
    service().on("GET", path, [answer, &clock](const FakeRequest &) {
        if (clock)
            clock->start();
        return FakeResponse::json(answer);
    });
}

// Notes the clock's reading at the first paint of a widget that `matches` accepts, between
// watch() and the end of waitForPaint().
struct PaintWatch : QObject
{
    QElapsedTimer *clock = nullptr;
    qint64 firstPaint = -1;
    WidgetMatch matches;

    PaintWatch() = default;
    PaintWatch(QElapsedTimer *clock, WidgetMatch matches) : clock(clock), matches(std::move(matches)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (firstPaint < 0 && event->type() == QEvent::Paint && clock && clock->isValid() && matches && matches(watched))
            firstPaint = clock->nsecsElapsed();
        return false;
    }

    void watch() { qApp->installEventFilter(this); }

    // Turns the event loop until that paint or `timeoutMs`, running `step` after each turn, then
    // stops watching.
    qint64 waitForPaint(int timeoutMs, const std::function<void()> &step = {})
    {
        QElapsedTimer limit;
        limit.start();
        while (firstPaint < 0 && limit.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (step)
                step();
        }
        qApp->removeEventFilter(this);
        return firstPaint;
    }

    // The paint's moment as the iteration's time, and in milliseconds under `counter`.
    void report(benchmark::State &state, const char *counter) const
    {
        state.SetIterationTime(firstPaint / 1e9);
        state.counters[counter] = firstPaint / 1e6;
    }
};

// Gives `router` the single route `path` to the page `make` builds and shows it at 1280x800;
// pushing `path` opens the page.
inline void showAlone(Router &router, const QString &path, const QString &key, PageFactory make)
{
    RouteMap map;
    map.add(path, [key, make](const RouteData &) { return Page::plain(key, make); });
    router.setRouteMap(map);
    router.resize(1280, 800);
    router.show();
}

// A page opened alone, timed from the moment something (the service's answer, as a rule) starts
// `started` to its first paint that `matches` accepts.
struct TimedPage
{
    QElapsedTimer started;
    PaintWatch watch;
    Router router;

    explicit TimedPage(WidgetMatch matches) : watch(&started, std::move(matches)) {}

    // Shows `path` alone, opens it and waits up to `timeoutMs` for that paint.
    qint64 open(const QString &path, const QString &key, PageFactory make, int timeoutMs)
    {
        watch.watch();
        showAlone(router, path, key, std::move(make));
        router.push(path);
        return watch.waitForPaint(timeoutMs);
    }
};

// Fresh stores holding the demo learner Анна (102) signed in.
inline void signInLearner()
{
    store_fixture::reset();
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("token"));
    store.write("profile", QStringLiteral("{\"id\":102,\"name\":\"Анна\",\"image\":\"\",\"permission_level\":0}"));
}

// The client's console lines are part of its work but not worth printing here.
inline void quiet()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

// The process's CPU time so far, user and system, in milliseconds.
inline double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Turns a plain event loop for `ms`: QTest::qWait polls and would spend CPU of its own.
inline void rest(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Each iteration one second of rest: the medians of the timer events the process took and of
// the CPU it spent, as "timer_events_per_s" and "cpu_ms_per_s". The loop's own one-second timer
// is one of the events counted.
inline void measureRest(benchmark::State &state)
{
    struct TimerCount : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Timer)
                ++count;
            return false;
        }
    } timers;
    qApp->installEventFilter(&timers);
    std::vector<double> wakeups, cpu;
    for (auto _ : state) {
        timers.count = 0;
        const double before = cpuMs();
        rest(1000);
        cpu.push_back(cpuMs() - before);
        wakeups.push_back(timers.count);
    }
    qApp->removeEventFilter(&timers);
    std::sort(wakeups.begin(), wakeups.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["timer_events_per_s"] = wakeups.empty() ? 0 : wakeups[wakeups.size() / 2];
    state.counters["cpu_ms_per_s"] = cpu.empty() ? 0 : cpu[cpu.size() / 2];
}

// main(): the benchmarks named on the command line, in an offscreen application with its own
// home and stores; `setUp` runs once the application exists.
inline int run(int argc, char **argv, const std::function<void()> &setUp = {})
{
    test_env::prepare();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
