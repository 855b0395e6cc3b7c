// A long session without video: 100 rounds, each opening and closing the heavy screens (home
// with every block, a conversation of 300 messages, a lesson of 30 cards with pictures, the
// school users list), with the process's resident memory after each round. Prints the curve and
// the growth per round over rounds 10-50 and 50-100.
#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/library/lessons/library_lesson_view.h"
#include "src/messages/messages_chat_view.h"
#include "src/school/admin/school_admin_users_list.h"
#include "bench_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using bench::residentMb;
using bench::service;

// Called while the routes are being set up, not per request, so no round reads these files again.
QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/app/classes/fixtures/") + name);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Smaller than a full-window photo; the seed decides the content, so equal seeds would give equal
// pictures.
QByteArray picture(int seed) { return bench::photoJpeg(seed, QSize(960, 540), 40, QSize(300, 200)); }

// Registers every answer once, before the first memory reading. The service lives in this process,
// so the 60 JPEGs it holds are part of the starting figure and not of the growth.
void serveAll()
{
    FakeService &s = service();
    s.onJson("GET", "/api/mobile/v2/home",
             QJsonObject{{"battle", fixture("battle_result.json")},
                         {"battles_today", 4},
                         {"battles_enable", true},
                         {"server_messages", QJsonArray{"Плановые работы в субботу"}},
                         {"quiz", fixture("quiz_question.json")},
                         {"school", fixture("school.json")},
                         {"progress", QJsonObject{{"progress_category_id", 23}, {"progress_study_percent", 46}, {"progress_exams_percent", 31}}}});

    QJsonArray messages;
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    // Newest first, three hours apart from a fixed UTC start, so every run sees the same dates:
    // message 300 falls 900 hours later, on 7 February 2024 at 20:00.
    for (int i = 300; i >= 1; --i)
        messages.append(QJsonObject{{"id", i}, {"content", QStringLiteral("Сообщение номер %1 о занятии в четверг").arg(i)},
                                    {"created_at", start.addSecs(i * 3 * 3600).toString("yyyy-MM-dd HH:mm:ss")},
                                    {"received", 1}, {"is_outgoing", i % 2}});
    s.onJson("GET", "/api/mobile/v2/messaging/chat/401",
             QJsonObject{{"messages", messages},
                         {"contact", QJsonObject{{"id", 401}, {"name", "Кузнецова Мария"}, {"image", ""}}},
                         {"total", 300},
                         {"unread", 0}});

    QJsonArray cards;
    for (int i = 0; i < 30; ++i) {
        cards.append(QJsonObject{{"id", i}, {"title", QStringLiteral("Карточка %1").arg(i + 1)},
                                 {"content", QStringLiteral("<p>Пояснение к карточке %1.</p>").arg(i + 1)},
                                 {"image1", QStringLiteral("/images/long/%1a.jpg").arg(i)},
                                 {"image2", QStringLiteral("/images/long/%1b.jpg").arg(i)}});
        s.onResponse("GET", QStringLiteral("/images/long/%1a.jpg").arg(i), FakeResponse::bytes(picture(2 * i), "image/jpeg"));
        s.onResponse("GET", QStringLiteral("/images/long/%1b.jpg").arg(i), FakeResponse::bytes(picture(2 * i + 1), "image/jpeg"));
    }
    s.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson",
             QJsonObject{{"lesson", QJsonObject{{"id", 1}, {"title", "Урок"}, {"slug", "s"}, {"description", ""}, {"content", ""}}},
                         {"cards", cards}});

    // Serves one slice of 1000 made-up users. Offset 980 with limit 50 gives the 20 users with ids
    // 1280 to 1299; an offset of 1000 or more, or a limit of 0, gives an empty list, still with
    // total 1000.
    s.on("GET", "/api/mobile/v2/school/users", [](const FakeRequest &r) {
        const int offset = r.queryValue("offset").toInt();
        const int limit = r.queryValue("limit").toInt();
        QJsonArray list;
        for (int i = offset; i < qMin(1000, offset + limit); ++i)
            list << QJsonObject{{"id", 300 + i}, {"name", QString("Иванов Алексей Петрович %1").arg(i)}, {"image", ""},
                                {"permission_level", i % 4}};
        return FakeResponse::json(QJsonObject{{"users", list}, {"total", 1000}});
    });
}

// Turns the event loop until `done` or five seconds, then a few turns more for the frames after.
void pumpUntil(const std::function<bool()> &done)
{
    // The limit keeps a screen that never becomes ready from holding up the other rounds.
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// processEvents called outside a running event loop does not carry out deleteLater, so those
// deletions are sent by hand. Three turns, because deleting one object can post events or
// deletions for others.
void closeAll()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Opens one page in a router of its own and draws it. The router is local, so the page goes away
// with it on return. `View` has to be named by the caller, since it cannot be deduced from
// lambdas.
template <class View>
void openRouted(const QString &path, const std::function<View *(QWidget *)> &make, const std::function<bool(View *)> &done)
{
    Router router;
    // `make` is captured by value, so the route's factory does not depend on the caller's
    // argument.
    bench::showAlone(router, path, QStringLiteral("page"), [make](QWidget *p) { return make(p); });
    router.push(path);
    pumpUntil([&] {
        // Asked for again on every turn: until the page is there the cast gives null, and `done`
        // is not called with it.
        auto *view = qobject_cast<View *>(router.currentPage());
        return view && done(view);
    });
    // Draws the whole page off screen, so each round pays for painting and not just for loading.
    router.grab();
}

// One visit to each of the four screens. closeAll() runs after each, when the screen's owner has
// already been destroyed, so the next screen does not open beside leftovers of the last.
void round()
{
    {
        // The window owns the page, and the braces end both before closeAll() is reached.
        QWidget window;
        window.resize(1280, 800);
        auto *home = new HomePage(homeIndexKey, &window);
        home->resize(1280, 800);
        window.show();
        pumpUntil([home] { return !home->isLoading(); });
        window.grab();
    }
    closeAll();
    // Waits for all 300 messages to be held, not just for loading to end, so that every round
    // carries the same load.
    openRouted<MessagesChatView>(
        QStringLiteral("/messages/401"), [](QWidget *p) { return new MessagesChatView(QStringLiteral("401"), p); },
        [](MessagesChatView *v) { return !v->isLoading() && v->thread().held() == 300; });
    closeAll();
    openRouted<LibraryLessonView>(
        QStringLiteral("/lesson"), [](QWidget *p) { return new LibraryLessonView("1", "1", p); },
        [](LibraryLessonView *v) { return !v->isLoading(); });
    closeAll();
    {
        QWidget window;
        window.resize(1280, 800);
        auto *users = new SchoolAdminUsersList(&window);
        users->resize(1280, 800);
        window.show();
        pumpUntil([users] { return !users->isLoading(); });
        window.grab();
    }
    closeAll();
}

void BM_HundredRoundsOfHeavyScreens(benchmark::State &state)
{
    serveAll();
    KeyValueStore::get("default").write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":3})");
    for (auto _ : state) {
        // Entry 0 is the reading before any round, which makes rss[r] the reading after round r;
        // the sums below rely on that.
        QList<double> rss{residentMb()};
        for (int r = 1; r <= 100; ++r) {
            round();
            rss << residentMb();
            // Prints round 1 and every tenth, eleven lines in all; the list still keeps every
            // round.
            if (r == 1 || r % 10 == 0)
                std::printf("round %3d: %7.1f MB\n", r, rss.last());
        }
        // Growth in KB per round between two readings: 200 MB after round 10 and 204 MB after
        // round 50 give 4 * 1024 / 40 = 102.4.
        const auto perRound = [&rss](int from, int to) { return (rss[to] - rss[from]) * 1024.0 / (to - from); };
        state.counters["rss_start_mb"] = rss.first();
        state.counters["rss_round10_mb"] = rss[10];
        state.counters["rss_round100_mb"] = rss[100];
        // The first ten rounds are in neither span, so what is filled once at the start does not
        // raise the rate. Growth that stays level from one span to the next points to memory kept
        // by each round.
        state.counters["kb_per_round_10_50"] = perRound(10, 50);
        state.counters["kb_per_round_50_100"] = perRound(50, 100);
    }
}
// A single iteration, because the hundred rounds are inside it.
BENCHMARK(BM_HundredRoundsOfHeavyScreens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, [] {
        service();
        bench::signInLearner();
        bench::quiet();
    });
}
