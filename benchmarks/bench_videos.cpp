// Video screens: memory after 10 and after 100 openings of the video page with the real media
// backend, and the pixels the list's previews keep decoded.
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "src/videos/video_view.h"
#include "src/videos/videos_index_view.h"
#include "support/dev_clip.h"
#include "support/fake_service.h"
#include "support/fake_video.h"
#include "support/store_fixture.h"
#include "support/test_main.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/video/video_controller.h"
#include "bench_support.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmapCache>
#include <malloc.h>

#include <benchmark/benchmark.h>

namespace {

using bench::residentMb;

// Keeps the event loop turning while it polls `done`, so the network answers and widget updates
// being waited for can arrive; false when `ms` runs out first.
bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

// Deferred deletions are sent explicitly because processEvents() alone can leave objects passed to
// deleteLater() alive when no outer loop is running. Several rounds are made since one destructor
// or handler may post further deletions.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

using bench::service;

// One instance for the whole run: serveSamples() fills its streams, and main() registers its
// address as the current extractor.
FakeStreamExtractor &extractor()
{
    static FakeStreamExtractor e;
    return e;
}

void serveSamples()
{
    FakeService &s = service();
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/videos.json"));
    file.open(QIODevice::ReadOnly);
    QJsonArray list;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value("videos").toArray()) {
        QJsonObject o = v.toObject();
        // Preview paths in the sample data are relative to the server, so its base URL is put in
        // front; an entry without a preview is passed on unchanged.
        if (o.contains("preview"))
            o["preview"] = s.baseUrl() + o["preview"].toString();
        list.append(o);
    }
    s.onJson("GET", "/api/mobile/v2/videos", QJsonObject{{"videos", list}});
    s.on("GET", "/dev/videos/previews/:file", [](const FakeRequest &r) {
        QFile svg(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/videos/previews/") + r.param("file"));
        if (!svg.open(QIODevice::ReadOnly))
            return FakeResponse::error(404, "not_found");
        return FakeResponse::bytes(svg.readAll(), "image/svg+xml");
    });
    // The pattern answers any id with the same video, and the one 720 stream below points at the
    // local clip, so playback needs no outside network.
    s.onJson("GET", "/api/mobile/v2/videos/:id",
             QJsonObject{{"video", QJsonObject{{"id", 7}, {"title", "Парковка параллельно бордюру"}, {"video_id", "lesson07"}}}});
    s.onResponse("GET", "/media/clip.webm", FakeResponse::bytes(dev_clip::bytes(), "video/webm"));
    extractor().streams = FakeStreamExtractor::streamsAt(QUrl(s.baseUrl() + "/media/clip.webm"), {720});
}

// Opens the video page, waits until it has played a moment and closes it; true when it played.
bool openPlayAndClose(Router *router)
{
    router->push("/videos/7");
    VideoController *controller = nullptr;
    // Page and controller are looked up afresh on each poll, as either may not exist yet right
    // after push(). A position above 300 shows that playback really advanced, not just that the
    // player was created.
    waitFor([&] {
        auto *page = qobject_cast<VideoView *>(router->currentPage());
        controller = page ? page->findChild<VideoController *>() : nullptr;
        return controller && controller->position() > 300;
    }, 10000);
    // Read before pop(), because closing the page and settling can destroy the controller.
    const bool played = controller && controller->position() > 300;
    router->pop();
    settle();
    // The pause lets work that ends a little later post its events; the second settle() then
    // handles those and frees what they release, so the next memory reading does not count it.
    QTest::qWait(100);
    settle();
    return played;
}

// Adds the bytes allocated from the heap arenas to those in separately mapped blocks. Freed memory
// that the allocator holds on to is left out, which is why this can stay level while resident
// memory grows.
double heapInUseMb()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// Each new player's slider is drawn into pixmaps kept under its own palette's key in Qt's shared
// pixmap cache, which stops at its limit (10 MB); what the videos themselves keep is read with
// that cache emptied.
double heapInUseWithoutPixmapCacheMb()
{
    QPixmapCache::clear();
    return heapInUseMb();
}

// Memory after 10 and after 100 videos opened, played and closed: a player that keeps something
// of every video grows between the two.
void BM_OpenCloseVideoPage(benchmark::State &state)
{
    serveSamples();
    KeyValueStore::get("default").write("token", QStringLiteral("secret"));
    VeloraApp app(nullptr, "/library/videos");
    app.resize(1000, 800);
    app.show();
    settle();
    Router *router = app.router();
    constexpr int kFew = 10, kMany = 100;
    double rssFew = 0, rssMany = 0, heapFew = 0, heapMany = 0, keptFew = 0, keptMany = 0, peak = 0;
    int played = 0;
    for (auto _ : state) {
        for (int i = 1; i <= kMany; ++i) {
            if (openPlayAndClose(router))
                ++played;
            // Sampled after the page has closed and settled, so this is the highest level between
            // openings, not during playback.
            peak = std::max(peak, residentMb());
            // The reading that empties the pixmap cache comes last, since it would lower the other
            // two if taken before them.
            if (i == kFew) {
                rssFew = residentMb();
                heapFew = heapInUseMb();
                keptFew = heapInUseWithoutPixmapCacheMb();
            }
        }
        rssMany = residentMb();
        heapMany = heapInUseMb();
        keptMany = heapInUseWithoutPixmapCacheMb();
    }
    state.counters["rss_after_10_mb"] = rssFew;
    state.counters["rss_after_100_mb"] = rssMany;
    state.counters["rss_growth_10_to_100_mb"] = rssMany - rssFew;
    state.counters["heap_after_10_mb"] = heapFew;
    state.counters["heap_after_100_mb"] = heapMany;
    state.counters["heap_no_pixmap_cache_after_10_mb"] = keptFew;
    state.counters["heap_no_pixmap_cache_after_100_mb"] = keptMany;
    state.counters["rss_peak_mb"] = peak;
    state.counters["pages_that_played"] = played;
    // Memory figures mean little if pages failed to play, so even 99 of 100 marks the run as an
    // error.
    if (played < kMany)
        state.SkipWithError("a page did not play");
}

// Loads the whole list, paints its tiles, then compares the pixels each preview holds decoded with
// the pixels its tile covers on screen.
void BM_ListPreviews(benchmark::State &state)
{
    serveSamples();
    KeyValueStore::get("default").write("token", QStringLiteral("secret"));
    // The excess starts at zero and so never goes negative: previews decoded at or below their
    // shown size report 0.
    qint64 worstExcess = 0, decodedPixels = 0, tilePixels = 0;
    int tiles = 0;
    for (auto _ : state) {
        VeloraApp app(nullptr, "/library/videos");
        app.resize(1000, 800);
        app.show();
        auto *view = qobject_cast<VideosIndexView *>(app.router()->currentPage());
        waitFor([&] { return view && !view->tiles().isEmpty(); }, 5000);
        // The list grows by pressing its button twice. Each round waits for the button to exist
        // and settles afterwards, so that the second press meets the updated list.
        for (int press = 0; press < 2; ++press) {
            waitFor([&] { return view->moreButton() != nullptr; }, 2000);
            if (view->moreButton())
                view->moreButton()->press();
            settle();
        }
        waitFor([&] { return view->tiles().size() == 25; }, 5000);
        // Counted anew on each poll, because previews load independently and finish in any order.
        waitFor([&] {
            int ready = 0;
            for (QWidget *t : view->tiles())
                if (auto *img = t->findChild<NetworkImage *>(); img && img->state() == NetworkImage::State::Ready)
                    ++ready;
            return ready >= 24; // one sample video has no preview
        }, 10000);
        const QList<QWidget *> list = view->tiles();
        // paint every tile once, as scrolling through the list would
        for (QWidget *t : list)
            t->grab();
        tiles = int(list.size());
        for (QWidget *t : list) {
            auto *img = t->findChild<NetworkImage *>();
            const QSize decoded = img->decodedSize();
            // Widget sizes are in logical pixels; the ratio turns them into device pixels,
            // comparable with the decoded image. A 200x100 preview at ratio 2 covers 400x200 =
            // 80,000 pixels, so one decoded at 500x200 = 100,000 has an excess of 20,000.
            const QSize shown = img->size() * img->devicePixelRatioF();
            decodedPixels += qint64(decoded.width()) * decoded.height();
            tilePixels += qint64(shown.width()) * shown.height();
            worstExcess = std::max<qint64>(worstExcess, qint64(decoded.width()) * decoded.height()
                                                           - qint64(shown.width()) * shown.height());
        }
    }
    state.counters["tiles"] = tiles;
    state.counters["decoded_kpx"] = double(decodedPixels) / 1000.0;
    state.counters["tile_kpx"] = double(tilePixels) / 1000.0;
    state.counters["worst_excess_px"] = double(worstExcess);
}

} // namespace

// A single iteration, since one pass already makes the 100 openings and the play count runs on
// across iterations; the pixel sums of the list benchmark add up in the same way.
BENCHMARK(BM_OpenCloseVideoPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListPreviews)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Runs once the application exists and before any benchmark: stores are emptied, the service
    // is created and the fake extractor takes the real one's place.
    const int status = bench::run(argc, argv, [] {
        store_fixture::reset();
        service();
        StreamExtractor::setCurrent(&extractor());
    });
    // Unregistered before main() returns, so nothing holds the static extractor's address when it
    // is destroyed at exit.
    StreamExtractor::setCurrent(nullptr);
    return status;
}
