// Decoding exam questions, store writes with their saves, natural sort of titles.
#include "src/classes/classes.h"
#include "toolkit/key_value_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Every field follows from the index, so each run decodes the same input. Index 45 gives id 1045,
// order 5, correct answer 1 and, as 45 / 20 + 1 = 3, set 3; twenty consecutive questions share a
// set.
QJsonArray examIssues(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        out.append(QJsonObject{
            {"id", 1000 + i},
            {"title", QStringLiteral("Вопрос %1: в каком случае водитель обязан уступить дорогу?").arg(i)},
            {"comment", QStringLiteral("<p>Согласно <a href=\"rule:13.%1\">п. 13.%1</a> Правил дорожного движения...</p>").arg(i % 12)},
            {"order", i % 20},
            {"answers", QJsonArray{"Только трамваю", "Только автомобилю", "Обоим транспортным средствам", "Никому"}},
            {"correct_answers", QJsonArray{i % 4}},
            {"has_multiple_answers", false},
            {"images", QJsonArray{QStringLiteral("/images/issues/%1.jpg").arg(i)}},
            {"answered", QJsonArray{}},
            {"bookmarked", i % 7 == 0},
            {"comments_count", i % 30},
            {"sets", QJsonArray{QJsonObject{{"id", i / 20 + 1}, {"title", QStringLiteral("Билет %1").arg(i / 20 + 1)}, {"category_id", 23}, {"order", i / 20 + 1}}}},
        });
    }
    return out;
}

void BM_DecodeExamIssues(benchmark::State &state)
{
    // Built once ahead of the loop, so building the JSON stays out of the figure; freeing each
    // decoded list is part of it.
    const QJsonArray issues = examIssues(1000);
    for (auto _ : state) {
        QList<ExamIssue> decoded = jsonkit::recordList<ExamIssue>(issues, "issues");
        benchmark::DoNotOptimize(decoded);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DecodeExamIssues)->Unit(benchmark::kMillisecond);

void BM_StoreWritesWithSaves(benchmark::State &state)
{
    KeyValueStore &store = KeyValueStore::get("bench");
    // A store of realistic size: a profile and a question of the day beside the counters.
    store.write("profile", QString(4000, QLatin1Char('x')));
    store.write("quiz", QString(3000, QLatin1Char('y')));
    for (auto _ : state) {
        // The twelve keys are rewritten in turn, and each write changes the value held: notify_0
        // ends a pass at 996 and starts the next at 0.
        for (int i = 0; i < 1000; ++i)
            store.write(QStringLiteral("notify_%1").arg(i % 12), i);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StoreWritesWithSaves)->Unit(benchmark::kMillisecond);

void BM_NaturalSortTitles(benchmark::State &state)
{
    QStringList titles;
    // The fixed seed gives the same titles on every run. The upper bounds are exclusive, so titles
    // run from 1.1.1 to 29.39.9, and duplicates can occur.
    QRandomGenerator rng(42);
    for (int i = 0; i < 10000; ++i)
        titles << QStringLiteral("%1.%2.%3").arg(rng.bounded(1, 30)).arg(rng.bounded(1, 40)).arg(rng.bounded(1, 10));
    for (auto _ : state) {
        // Each iteration must start from the unsorted order, or later ones would sort an already
        // sorted list. The lists share their data until begin() detaches this one, so the copy is
        // timed too.
        QStringList sorted = titles;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return naturalCompare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_NaturalSortTitles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    // Must be set before a benchmark first asks for the store. The directory is deleted when main
    // returns.
    qputenv("VELORA_STORE_DIR", dir.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
