// The home page at a 1280-pixel window with every block it can show: time from the service's
// answer to the page painted again with that answer; and one frame of the play card's move.
#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/home/parts/home_tile.h"
#include "src/home/parts/quiz_battle_block.h"
#include "src/main_with_tabs/velora_app.h"
#include "support/fake_service.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Path prefix comes from VELORA_TESTS_DIR at compile time, so the benchmark runs from any working
// directory. The result is an empty object when the content is not a JSON object.
QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/app/classes/fixtures/") + name);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The two names and the hour are the same for every call; the id alone tells the three lessons of
// the notify block apart.
QJsonObject lesson(int id)
{
    return QJsonObject{{"id", id},
                       {"scheduled_start", "2024-03-07 10:00:00"},
                       {"scheduled_end", "2024-03-07 11:00:00"},
                       {"driver", QJsonObject{{"id", 3}, {"name", "Игорь Петров"}, {"image", ""}}},
                       {"student", QJsonObject{{"id", 2}, {"name", "Анна Соколова"}, {"image", ""}}}};
}

// Built anew on each call, reading three fixture files. Both home routes below take their time
// stamp before calling it, so that work lies after the stamp and counts towards the time to paint.
QJsonObject homeAnswer()
{
    return QJsonObject{
        {"battle", fixture("battle_result.json")},
        {"battles_today", 4},
        {"battles_enable", true},
        {"server_messages", QJsonArray{"Плановые работы в субботу", "Новый раздел в библиотеке"}},
        {"quiz", fixture("quiz_question.json")},
        {"school", fixture("school.json")},
        {"progress", QJsonObject{{"progress_category_id", 23}, {"progress_study_percent", 46}, {"progress_exams_percent", 31}}},
        {"notify",
         QJsonObject{{"notify_news", 3}, {"notify_exams", 1}, {"notify_messages", 125},
                     {"notify_schedule_student_upcoming_event", lesson(1)}, {"notify_schedule_student_upcoming_count", 3},
                     {"notify_schedule_student_to_score_event", lesson(2)}, {"notify_schedule_student_to_score_count", 2},
                     {"notify_schedule_driver_upcoming_event", lesson(3)}, {"notify_schedule_driver_upcoming_count", 5},
                     {"notify_schedule_driver_signups_events_count", 22}}},
    };
}

// Filter for the whole application that notes a tile's paint. The page keeps its old tiles while a
// new answer is on its way, and their repaints must not end a sample; hence `armed`, which the
// benchmark sets once the new content is built.
struct PaintWatch : QObject
{
    bool armed = false;
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Paint && qobject_cast<HomeTile *>(watched))
            painted = true;
        // Returning false passes the event on, so the watched tile still paints.
        return false;
    }
};

void BM_HomeAnswerToPaintedPage(benchmark::State &state)
{
    // Both are static so that the route's handler, which captures nothing, can use the clock and
    // stays valid after this function returns.
    static FakeService service;
    static QElapsedTimer clock;
    service.on("GET", "/api/mobile/v2/home", [](const FakeRequest &) {
        // Restarted by every request, before the answer is made: a sample covers making the JSON,
        // sending it, reading it and painting.
        clock.start();
        return FakeResponse::json(homeAnswer());
    });
    KeyValueStore::get("default").write("token", "t");
    KeyValueStore::get("default").write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":3})");

    HomePage page(homeIndexKey);
    page.resize(1280, 720);
    page.show();
    // The first load is finished before any sampling. What the loop measures is a new answer
    // coming to a page that already stands, not the page's creation.
    while (page.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();

    PaintWatch watch;
    qApp->installEventFilter(&watch);
    QList<double> samples;
    for (auto _ : state) {
        watch.painted = false;
        watch.armed = false;
        bool built = false;
        // Connected before fetch() so that no signal is missed. A `built` signal that comes while
        // the page is still loading is passed over; the one that counts finds isLoading() false.
        const auto c = QObject::connect(&page, &HomePage::built, [&] {
            if (!page.isLoading()) {
                built = true;
                watch.armed = true;
            }
        });
        page.fetch();
        // The filter sees the paint event before the tile does, but the flags are read again only
        // after processEvents returns, so the tile's own painting is inside the sample.
        while (!(built && watch.painted))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double ms = clock.nsecsElapsed() / 1e6;
        // The slot holds a reference to this iteration's `built`, so it has to go before that
        // variable does.
        QObject::disconnect(c);
        samples << ms;
        state.SetIterationTime(ms / 1000.0);
    }
    qApp->removeEventFilter(&watch);
    std::sort(samples.begin(), samples.end());
    // With an even count this is the upper of the two middle values: for 30 samples, index 15, the
    // 16th smallest.
    state.counters["median_ms"] = samples.isEmpty() ? 0 : samples[samples.size() / 2];
    state.counters["max_ms"] = samples.isEmpty() ? 0 : samples.last();
}
BENCHMARK(BM_HomeAnswerToPaintedPage)->Iterations(30)->Unit(benchmark::kMillisecond)->UseManualTime();

// A signed-in learner's start, from the window's creation: when the home answer leaves the
// service, when the first tile is painted with something to see, when the last tile is painted
// whole, and when the window's last frame of the entrances went out (no frame for 500 ms after).
void BM_LearnerStartToSettled(benchmark::State &state)
{
    static QElapsedTimer clock;
    static qint64 answered = -1;
    FakeService &service = bench::service();
    service.on("GET", "/api/mobile/v2/home", [](const FakeRequest &) {
        // Only the first request of a start is stamped; later ones leave the value alone. -1
        // stands for "not asked yet" and is set again before each start.
        if (answered < 0)
            answered = clock.nsecsElapsed();
        return FakeResponse::json(homeAnswer());
    });
    // Collects the stamps of one start, all in nanoseconds on the shared clock, with -1 for what
    // has not happened. `window` must be set before the filter is installed, because the tile
    // search goes through it.
    struct Frames : QObject {
        QWidget *window = nullptr;
        qint64 firstTile = -1, allTiles = -1, lastFrame = -1;
        int frames = 0;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // An UpdateRequest sent to the top window is taken as one frame. The stamp is made as
            // the event comes in, before the frame is drawn.
            if (event->type() == QEvent::UpdateRequest && watched == window) {
                ++frames;
                lastFrame = clock.nsecsElapsed();
            } else if (event->type() == QEvent::Paint) {
                auto *tile = qobject_cast<HomeTile *>(watched);
                // Tiles enter by fading in, so a paint at opacity 0 shows nothing and does not
                // count as the first.
                if (tile && tile->opacity() > 0 && firstTile < 0)
                    firstTile = clock.nsecsElapsed();
                // The search through all tiles runs only when a tile at full opacity is painted,
                // and stops for good once the stamp is set.
                if (tile && tile->opacity() >= 1 && allTiles < 0) {
                    const QList<HomeTile *> tiles = window->findChildren<HomeTile *>();
                    if (std::all_of(tiles.begin(), tiles.end(), [](HomeTile *t) { return t->opacity() >= 1; }))
                        allTiles = clock.nsecsElapsed();
                }
            }
            return false;
        }
    };
    std::vector<double> answer, first, all, settled, frames;
    for (auto _ : state) {
        bench::signInLearner();
        answered = -1;
        Frames watch;
        // Started before the window is constructed, so the constructor's cost is part of every
        // figure.
        clock.start();
        auto *app = new VeloraApp(nullptr, QStringLiteral("/"));
        watch.window = app;
        qApp->installEventFilter(&watch);
        app->resize(1280, 800);
        app->show();
        QElapsedTimer quiet;
        quiet.start();
        qint64 seen = -1;
        // Ends 500 ms after the last frame, or after 6 s at the latest. A pause before every tile
        // is whole does not end it, because allTiles is still -1 then.
        while (clock.elapsed() < 6000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (watch.lastFrame != seen) {
                seen = watch.lastFrame;
                quiet.restart();
            } else if (quiet.elapsed() > 500 && watch.allTiles >= 0) {
                break;
            }
        }
        qApp->removeEventFilter(&watch);
        // Takes the last frame's stamp, not the moment the loop ended: with a last frame at 1800
        // ms the loop leaves at about 2300 ms and 1800 is reported.
        state.SetIterationTime(watch.lastFrame / 1e9);
        answer.push_back(answered / 1e6);
        first.push_back(watch.firstTile / 1e6);
        all.push_back(watch.allTiles / 1e6);
        settled.push_back(watch.lastFrame / 1e6);
        frames.push_back(watch.frames);
        state.PauseTiming();
        delete app;
        // Objects left to deleteLater go now, and the service's clients come to rest, so that
        // nothing of this start runs into the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeService::waitForClientsToSettle();
        state.ResumeTiming();
    }
    // Takes a copy, so the caller's order stays. Seven starts give index 3, the true middle. Each
    // counter is sorted by itself, so two medians may come from different starts.
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["answer_ms"] = median(answer);
    state.counters["first_tile_ms"] = median(first);
    state.counters["all_tiles_ms"] = median(all);
    state.counters["settled_ms"] = median(settled);
    state.counters["frames"] = median(frames);
}
BENCHMARK(BM_LearnerStartToSettled)->Iterations(7)->Unit(benchmark::kMillisecond)->UseManualTime();

// One frame of the play card's move at the size it has in a 1280-pixel window (the wide layout's
// 400-pixel column), frames spread over the whole move; pictures come from the per-size cache.
void BM_PlayCardFrame(benchmark::State &state)
{
    const QSize size(HomeLayout::kWideLeft, PlayCard::kHeight);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    const PlayCardFrame idle = PlayCardFrame::target(false, false);
    const PlayCardFrame active = PlayCardFrame::target(true, false);
    {
        // One draw at the measured size before the timing, so that the first filling of the cache
        // does not land in a sample.
        QPainter warm(&target);
        paintPlayCard(&warm, size, 1.0, idle, "4", false, Qt::gray, false);
    }
    QList<double> samples;
    int i = 0;
    for (auto _ : state) {
        // Steps 0 to 15 over 15 give both ends of the move, 0 and 1, then start again. The curve
        // makes the steps uneven: step 5 is a third of the time but about 0.066 of the way, step 8
        // about 0.65. It is worked out before the clock starts.
        const qreal t = QEasingCurve(QEasingCurve::InOutQuint).valueForProgress((i++ % 16) / 15.0);
        QElapsedTimer clock;
        clock.start();
        // The image is used again for every frame and the card is drawn over it, so the last frame
        // has to be cleared first; the clearing is timed too.
        target.fill(Qt::transparent);
        QPainter p(&target);
        paintPlayCard(&p, size, 1.0, PlayCardFrame::lerp(idle, active, t), "4", true, Qt::gray, false);
        // Ended before the clock is read, so the painter's closing work belongs to the frame.
        p.end();
        const double ms = clock.nsecsElapsed() / 1e6;
        samples << ms;
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples.isEmpty() ? 0 : samples[samples.size() / 2];
    state.counters["max_ms"] = samples.isEmpty() ? 0 : samples.last();
}
BENCHMARK(BM_PlayCardFrame)->Iterations(200)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
