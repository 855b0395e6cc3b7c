// A lesson of 30 cards with two pictures each at a 1280-pixel window: time from the answer to
// the first painted card, and resident memory after scrolling through every card.
#include "src/library/lessons/library_lesson_view.h"
#include "src/library/lessons/lesson_page_frame.h"
#include "src/library/lessons/parts/library_lesson_card_view.h"
#include "support/fake_service.h"
#include "support/test_main.h"
#include "toolkit/carousel.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollArea>
#include <benchmark/benchmark.h>

namespace {

using bench::PaintWatch;
using bench::residentMb;

// A photo-like 1280x720 JPEG, different for each seed.
QByteArray picture(int seed) { return bench::photoJpeg(seed, QSize(1280, 720), 60, QSize(400, 300)); }

void BM_LessonOf30Cards(benchmark::State &state)
{
    static FakeService service;
    static bool ready = false;
    // Making the 60 JPEGs is slow, so the routes are set up once even if the function is entered
    // again.
    if (!ready) {
        ready = true;
        QJsonArray cards;
        for (int i = 0; i < 30; ++i) {
            cards.append(QJsonObject{{"id", i}, {"title", QStringLiteral("Карточка %1").arg(i + 1)},
                                     {"content", QStringLiteral("<p>Пояснение к карточке %1 со ссылкой на [[p 9.10]].</p>").arg(i + 1)},
                                     {"image1", QStringLiteral("/images/bench/%1a.jpg").arg(i)},
                                     {"image2", QStringLiteral("/images/bench/%1b.jpg").arg(i)}});
            // Seeds 2i and 2i+1 never meet: card 0 takes 0 and 1, card 29 takes 58 and 59. All 60
            // pictures differ, so none can stand in for another in memory.
            service.onResponse("GET", QStringLiteral("/images/bench/%1a.jpg").arg(i), FakeResponse::bytes(picture(2 * i), "image/jpeg"));
            service.onResponse("GET", QStringLiteral("/images/bench/%1b.jpg").arg(i), FakeResponse::bytes(picture(2 * i + 1), "image/jpeg"));
        }
        const QJsonObject answer{{"lesson", QJsonObject{{"id", 1}, {"title", "Урок на 30 карточек"}, {"slug", "s"}, {"description", ""}, {"content", ""}}},
                                 {"cards", cards}};
        // The placeholders match any type and lesson, including the "1" and "1" the view is opened
        // with.
        service.onJson("GET", "/api/mobile/v2/theory/lessons_types/:type/:lesson", answer);
    }

    for (auto _ : state) {
        // Read before the router and the view exist, so the growth includes the widgets as well as
        // the pictures.
        const double rssBefore = residentMb();
        QElapsedTimer clock;
        PaintWatch watch(&clock, bench::isA<LibraryLessonCardView>());
        // Watching begins before the page is pushed; the clock it reads is started further down,
        // once loading is over.
        watch.watch();

        Router router;
        bench::showAlone(router, "/lesson", "lesson", [](QWidget *parent) { return new LibraryLessonView("1", "1", parent); });
        router.push("/lesson");
        auto *view = qobject_cast<LibraryLessonView *>(router.currentPage());
        // The answer arrives; from there to the first painted card.
        while (view->isLoading())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.start();
        const double firstPaintMs = watch.waitForPaint(5000) / 1e6;

        // Scroll through every card, waiting for its pictures.
        QScrollArea *scroll = view->frame()->scrollArea();
        const auto cardViews = view->frame()->body()->findChildren<LibraryLessonCardView *>();
        for (LibraryLessonCardView *card : cardViews) {
            scroll->ensureWidgetVisible(card, 0, 0);
            // Draws the page, then waits while the picture is in the Loading state. A picture that
            // fails leaves that state too and ends the wait; 5 s is the limit for one that does
            // neither.
            auto settle = [&](int page) {
                auto *image = qobject_cast<NetworkImage *>(card->carousel()->page(page));
                QElapsedTimer wait;
                wait.start();
                router.grab();
                while (image->state() == NetworkImage::State::Loading && wait.elapsed() < 5000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            };
            settle(0);
            // The second picture is asked for after the first has settled, so the two waits do not
            // overlap.
            card->carousel()->animateToPage(1, 0);
            settle(1);
            // Draws once more, now with the second picture loaded, so that whatever drawing it
            // takes up is in memory before the reading.
            router.grab();
        }
        // Router and view are still alive here: the figure is what a fully scrolled lesson holds,
        // not what stays behind after it closes.
        const double rssAfter = residentMb();
        state.counters["first_paint_ms"] = firstPaintMs;
        state.counters["rss_growth_mb"] = rssAfter - rssBefore;
        state.counters["cards"] = double(cardViews.size());
    }
}
// One pass, since the counters are overwritten by each iteration. The benchmark's own time covers
// the whole scroll; the time to first paint is in its counter.
BENCHMARK(BM_LessonOf30Cards)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv);
}
