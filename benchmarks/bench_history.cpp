// The lesson history with 500 rows shown: "Загрузить еще" appends a page of 10; from the moment
// the fake service answers to the first paint of a new row.
#include "src/schedule/history/schedule_history.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

constexpr int kTotal = 1000;

void BM_AppendTenToFiveHundred(benchmark::State &state)
{
    static FakeService service;
    static QElapsedTimer clock;
    service.on("GET", "/api/mobile/v2/schedule/history", [](const FakeRequest &r) {
        clock.start();
        const int offset = r.queryValue("offset").toInt();
        QJsonArray events;
        for (int i = offset; i < qMin(offset + 10, kTotal); ++i) {
            const QString start = QStringLiteral("2024-03-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            events.append(QJsonObject{{"id", i + 1}, {"scheduled_start", start}, {"scheduled_end", start},
                                      {"driver", QJsonObject{{"id", 1}, {"name", "Игорь Петров"}}},
                                      {"student", QJsonObject{{"id", 2}, {"name", "Анна Соколова"}}},
                                      {"finished_order", 3}, {"max_tracks", 20}});
        }
        return FakeResponse::json({{"status", "success"}, {"total", kTotal}, {"events", events}});
    });
    GlobalKey<ScheduleHistory> key("historyIndexKey");
    Router router;
    RouteMap map;
    map.add("/", [&key](const RouteData &) {
        return Page::plain("history", [&key](QWidget *parent) { return new ScheduleHistory(std::nullopt, key, parent); });
    });
    router.setRouteMap(map);
    router.resize(1280, 800);
    router.show();
    router.push("/");
    ScheduleHistory *view = key.currentState();
    auto settle = [&] {
        while (view->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    settle();
    while (view->rows().lessons.size() < 500) {
        view->fetch(int(view->rows().lessons.size()));
        settle();
    }
    QCoreApplication::processEvents();
    QScrollArea *scroll = router.findChild<QScrollArea *>();
    for (auto _ : state) {
        PaintWatch watch;
        watch.clock = &clock;
        const qint64 wantedId = view->rows().lessons.size() + 1;
        watch.matches = [wantedId](QObject *w) {
            return w->objectName() == QLatin1String("historyRow") && w->property("lessonId").toLongLong() == wantedId;
        };
        // The new rows come in at the end of the list, where the button was pressed.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        qApp->installEventFilter(&watch);
        view->fetch(int(view->rows().lessons.size()));
        QElapsedTimer limit;
        limit.start();
        while (watch.firstPaint < 0 && limit.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        }
        qApp->removeEventFilter(&watch);
        state.SetIterationTime(watch.firstPaint / 1e9);
        state.counters["answer_to_paint_ms"] = watch.firstPaint / 1e6;
        state.counters["rows"] = double(view->rows().lessons.size());
        settle();
    }
}
BENCHMARK(BM_AppendTenToFiveHundred)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    test_env::prepare();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    store_fixture::reset();
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("token"));
    store.write("profile", QStringLiteral("{\"id\":102,\"name\":\"Анна\",\"image\":\"\",\"permission_level\":0}"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
