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

// The handler holds a reference to this variable, not a copy of its value, so the route set up
// once in main() sees whichever timer the current iteration has put here, and starts none while it
// is null.
QElapsedTimer *answered = nullptr;

void serveTickets()
{
    KeyValueStore::get("default").write("token", QStringLiteral("secret"));
    QJsonArray tickets;
    // The numbers vary by remainder: the last ticket, i = 39, gets id 539, 39 % 17 = 5 successes
    // and 39 % 5 = 4 failures, and is the one unavailable ticket.
    for (int i = 0; i < 40; ++i)
        tickets.append(QJsonObject{{"id", 500 + i}, {"title", QStringLiteral("Билет %1").arg(i + 1)}, {"order", i + 1},
                                   {"is_available", i != 39},
                                   {"stat", QJsonObject{{"success", QString::number(i % 17)}, {"fail", QString::number(i % 5)}}}});
    bench::answerStartsClock("/api/mobile/v2/testings/:id/sets", QJsonObject{{"exams", tickets}}, answered);
}

void BM_FortyTicketsToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        bench::TimedPage page(bench::isA<PanelButtonM>());
        // Set before open(), which sends the request whose answer starts this timer.
        answered = &page.started;
        page.open("/testings/23/sets", "sets", [](QWidget *parent) {
            return new ExamsIndexView("sets", "Тестирования по билетам", 23, examsIndexKey, parent);
        }, 10000);
        // The timer dies with `page` at the end of this iteration; a later answer must not reach
        // it through the pointer.
        answered = nullptr;
        page.watch.report(state, "first_paint_ms");
    }
}
// SetIterationTime() in report() supplies the time, so building the window is left out; each of
// the 15 repetitions gives one sample.
BENCHMARK(BM_FortyTicketsToFirstPaint)->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, serveTickets);
}
