// The tickets list of a category at a 1280-pixel window: time from the service sending the
// answer of 40 tickets to the first painted ticket tile.
#include "src/global_keys.h"
#include "src/shared/panel_buttons.h"
#include "src/testings/exams_index_view.h"
#include "support/fake_service.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

void BM_FortyTicketsToFirstPaint(benchmark::State &state)
{
    static FakeService service;
    static QElapsedTimer *clock = nullptr;
    static bool ready = false;
    if (!ready) {
        ready = true;
        KeyValueStore::get("default").write("token", QStringLiteral("secret"));
        QJsonArray tickets;
        for (int i = 0; i < 40; ++i)
            tickets.append(QJsonObject{{"id", 500 + i}, {"title", QStringLiteral("Билет %1").arg(i + 1)}, {"order", i + 1},
                                       {"is_available", i != 39},
                                       {"stat", QJsonObject{{"success", QString::number(i % 17)}, {"fail", QString::number(i % 5)}}}});
        const QJsonObject answer{{"exams", tickets}};
        service.on("GET", "/api/mobile/v2/testings/:id/sets", [answer](const FakeRequest &) {
            if (clock)
                clock->start();
            return FakeResponse::json(answer);
        });
    }

    for (auto _ : state) {
        QElapsedTimer started;
        clock = &started;
        PaintWatch watch(&started, bench::isA<PanelButtonM>());
        watch.watch();

        Router router;
        bench::showAlone(router, "/testings/23/sets", "sets", [](QWidget *parent) {
            return new ExamsIndexView("sets", "Тестирования по билетам", 23, examsIndexKey, parent);
        });
        router.push("/testings/23/sets");
        watch.waitForPaint(10000);
        clock = nullptr;
        watch.report(state, "first_paint_ms");
    }
}
BENCHMARK(BM_FortyTicketsToFirstPaint)->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
