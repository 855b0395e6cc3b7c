// The question-of-the-day history of 1,000 answers at a 1280-pixel window: time from opening the
// page to the stored rows' first painted frame, and from the service's answer to its rows'. And the city suggestions per keystroke, over the
// built-in list and over a list of 2505 names (the built-in one repeated).
#include "src/profile/parts/profile_city_selector.h"
#include "src/profile/parts/profile_quiz.h"
#include "src/profile/profile_quiz_list.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollBar>
#include <algorithm>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;

QJsonObject profileWithAnswers(int count)
{
    QJsonArray answers;
    const QDateTime start(QDate(2023, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i)
        answers.append(QJsonObject{{"is_correct", i % 4 ? 1 : 0},
                                   {"quiz_date", start.addDays(i).toString("yyyy-MM-dd HH:mm:ss")},
                                   {"skipped", i % 7 == 0 ? 2 : 0},
                                   {"in_row", i % 4}});
    return QJsonObject{{"id", 5}, {"name", "Иван"}, {"image", ""},
                       {"quiz_stats", QJsonObject{{"successed", 750}, {"failed", 250}, {"longest", 3}, {"answers", answers}}}};
}

// How the service answers "/profile": late (the figure is then the stored rows' first frame), or
// at once with the history, starting `answered`.
struct ProfileService
{
    FakeService service;
    bool late = true;
    QElapsedTimer *answered = nullptr;
    QJsonObject profile = profileWithAnswers(1000);

    ProfileService()
    {
        service.on("GET", "/api/mobile/v2/profile", [this](const FakeRequest &) {
            if (late)
                return FakeResponse::json(QJsonObject{{"profile", profile}}).delayed(10000);
            if (answered)
                answered->start();
            return FakeResponse::json(QJsonObject{{"profile", profile}});
        });
    }
    static ProfileService &get()
    {
        static ProfileService s;
        return s;
    }
};

void signIn(const QJsonObject &stored)
{
    store_fixture::reset();
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("t"));
    store.write("profile", QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

void BM_QuizHistoryOf1000(benchmark::State &state)
{
    ProfileService &service = ProfileService::get();
    service.late = true;
    signIn(service.profile);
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

// No history stored; the service's answer brings 1,000: from the answer leaving to its rows'
// first frame, and the frame after it (a wheel step down) as "next_frame_ms".
void BM_QuizHistoryAnswerOf1000(benchmark::State &state)
{
    ProfileService &service = ProfileService::get();
    service.late = false;
    std::vector<double> first, next;
    for (auto _ : state) {
        signIn(profileWithAnswers(0));
        QElapsedTimer clock;
        service.answered = &clock;
        PaintWatch watch(&clock, bench::isA<QuizAnswerRow>());
        watch.watch();
        Router router;
        bench::showAlone(router, "/home/profile/quiz", "quiz", [](QWidget *parent) { return new ProfileQuizList(parent); });
        router.push("/home/profile/quiz");
        watch.waitForPaint(5000);
        service.answered = nullptr;
        state.SetIterationTime(watch.firstPaint / 1e9);
        first.push_back(watch.firstPaint / 1e6);

        auto *page = qobject_cast<ProfileQuizList *>(router.currentPage());
        QScrollBar *bar = page->page()->scrollArea()->verticalScrollBar();
        QElapsedTimer step;
        PaintWatch after(&step, bench::isA<QuizAnswerRow>());
        after.watch();
        step.start();
        bar->setValue(bar->value() + 120);
        after.waitForPaint(5000);
        next.push_back(after.firstPaint / 1e6);
    }
    std::sort(first.begin(), first.end());
    std::sort(next.begin(), next.end());
    state.counters["first_paint_ms"] = first[first.size() / 2];
    state.counters["next_frame_ms"] = next[next.size() / 2];
}
BENCHMARK(BM_QuizHistoryAnswerOf1000)->Iterations(10)->Unit(benchmark::kMillisecond)->UseManualTime();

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
    return bench::run(argc, argv, bench::quiet);
}
