// The question-of-the-day history with 1,000 stored answers at a 1280-pixel window: time from
// opening the page to its first painted frame. And the city suggestions per keystroke, over the
// built-in list and over a list of 2505 names (the built-in one repeated).
#include "src/profile/parts/profile_city_selector.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/profile_quiz_list.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

void BM_QuizHistoryOf1000(benchmark::State &state)
{
    static FakeService service;
    static bool ready = false;
    if (!ready) {
        ready = true;
        QJsonArray answers;
        const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
        for (int i = 0; i < 1000; ++i)
            answers.append(QJsonObject{{"is_correct", i % 4 ? 1 : 0},
                                       {"quiz_date", start.addDays(i).toString("yyyy-MM-dd HH:mm:ss")},
                                       {"skipped", i % 7 == 0 ? 2 : 0},
                                       {"in_row", i % 4}});
        const QJsonObject profile{{"id", 5}, {"name", "Иван"}, {"image", ""},
                                  {"quiz_stats", QJsonObject{{"successed", 750}, {"failed", 250}, {"longest", 3}, {"answers", answers}}}};
        store_fixture::reset();
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("t"));
        store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
        // The service answers late: the figure is the stored rows' first frame.
        service.onResponse("GET", "/api/mobile/v2/profile",
                           FakeResponse::json(QJsonObject{{"profile", profile}}).delayed(10000));
    }
    for (auto _ : state) {
        QElapsedTimer clock;
        PaintWatch watch(&clock, bench::isA<QuizAnswerRow>());
        watch.watch();
        Router router;
        bench::showAlone(router, "/home/profile/quiz", "quiz", [](QWidget *parent) { return new ProfileQuizList(parent); });
        clock.start();
        router.push("/home/profile/quiz");
        watch.waitForPaint(5000);
        state.SetIterationTime(watch.firstPaint / 1e9);
    }
}
BENCHMARK(BM_QuizHistoryOf1000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

// One keystroke each: the texts a user types on the way to a name, and a miss.
const QStringList kKeystrokes{"Ж", "Же", "Жел", "Желе", "Желез", "Железн", "Железно", "Железног", "ск", "ов", "щщ"};

void suggestBench(benchmark::State &state, const QStringList &cities)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(city_list::suggest(cities, kKeystrokes.at(i++ % kKeystrokes.size())));
    }
    state.counters["names"] = double(cities.size());
}

void BM_SuggestCityBuiltIn(benchmark::State &state)
{
    suggestBench(state, city_list::cities());
}
BENCHMARK(BM_SuggestCityBuiltIn)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SuggestCity2505(benchmark::State &state)
{
    QStringList cities;
    while (cities.size() < 2505)
        cities << city_list::cities().mid(0, 2505 - cities.size());
    // A miss walks the whole list: the worst keystroke.
    suggestBench(state, cities);
}
BENCHMARK(BM_SuggestCity2505)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
