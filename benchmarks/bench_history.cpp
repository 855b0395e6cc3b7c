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

// A fake history service answers in pages of ten cut from kTotal lessons, and the view is first
// filled to 500 rows through its own fetch calls. Each timed pass then fetches one more page and
// waits for the row with the next id to be painted. The service handler starts the clock that the
// paint watch reads, so the two share one static timer.
constexpr int kTotal = 1000;

void BM_AppendTenToFiveHundred(benchmark::State &state)
{
    static FakeService service;
    static QElapsedTimer clock;
    service.on("GET", "/api/mobile/v2/schedule/history", [](const FakeRequest &r) {
        // Started before the page is built, so making the JSON is part of the measured time.
        clock.start();
        const int offset = r.queryValue("offset").toInt();
        QJsonArray events;
        for (int i = offset; i < qMin(offset + 10, kTotal); ++i) {
            // The day stays between 01 and 28, valid in any month: offset 500 starts at 500 % 28 =
            // 24, which gives 2024-03-25.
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
    bench::showAlone(router, "/", "history", [&key](QWidget *parent) { return new ScheduleHistory(std::nullopt, key, parent); });
    router.push("/");
    ScheduleHistory *view = key.currentState();
    auto settle = [&] {
        while (view->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    settle();
    // The current row count serves as the next offset. The loop relies on each answer adding rows,
    // since nothing else ends it.
    while (view->rows().lessons.size() < 500) {
        view->fetch(int(view->rows().lessons.size()));
        settle();
    }
    QCoreApplication::processEvents();
    QScrollArea *scroll = router.findChild<QScrollArea *>();
    for (auto _ : state) {
        // Ids are the index plus one, so with 500 rows shown the first new row has id 501.
        // Changing the id rule in the handler would leave the watch waiting for a row that never
        // comes.
        const qint64 wantedId = view->rows().lessons.size() + 1;
        PaintWatch watch(&clock, [wantedId](QObject *w) {
            return w->objectName() == QLatin1String("historyRow") && w->property("lessonId").toLongLong() == wantedId;
        });
        // The new rows come in at the end of the list, where the button was pressed.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        // Lets the paints caused by scrolling happen before the watch starts.
        QCoreApplication::processEvents();
        watch.watch();
        view->fetch(int(view->rows().lessons.size()));
        // New rows push the maximum further down, and a row outside the viewport is not painted,
        // so the scroll to the end is repeated.
        watch.waitForPaint(5000, [scroll] { scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum()); });
        watch.report(state, "answer_to_paint_ms");
        state.counters["rows"] = double(view->rows().lessons.size());
        // The next pass takes its offset and wanted id from the row count, so loading must be over
        // first.
        settle();
    }
}
// Ten passes of ten rows go from 500 to 600, well short of kTotal. Manual time keeps the scrolling
// and settling out of the result.
BENCHMARK(BM_AppendTenToFiveHundred)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        bench::signInLearner();
        // A fixed date within the month of the lessons keeps the run independent of the day it is
        // started.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(12, 0)));
        bench::quiet();
    });
}
