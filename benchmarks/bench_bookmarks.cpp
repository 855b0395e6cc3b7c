// "Мои закладки" with 300 questions, a third with pictures, at a 1280-pixel window: time from
// the service sending the list to the first painted tile, and how many pictures are decoded
// (and at what size) once the loaded pictures have been painted; also when the whole list is in.
#include "src/profile/bookmarks/bookmarks_view.h"
#include "src/shared/panel_buttons.h"
#include "support/fake_service.h"
#include "support/test_main.h"
#include "toolkit/key_value_store.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "bench_support.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Draws one 800 by 450 picture of two flat colours and returns it as PNG bytes.
QByteArray picturePng()
{
    QImage image(800, 450, QImage::Format_RGB32);
    image.fill(QColor(0x5B, 0x8D, 0xEF));
    QPainter p(&image);
    p.fillRect(0, 250, 800, 200, QColor(0x7A, 0x8A, 0x8F));
    // The painter must be finished before the image it draws on is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Clock of the page being opened; null outside page.open().
QElapsedTimer *answered = nullptr;

// Registers the list and its pictures. Questions get ids 1000 to 1299, and those with i divisible
// by 3 carry two picture paths, which makes 100 questions with pictures.
void serveBookmarks()
{
    KeyValueStore::get("default").write("token", QStringLiteral("secret"));
    QJsonArray list;
    for (int i = 0; i < 300; ++i) {
        QJsonArray images;
        if (i % 3 == 0)
            images = QJsonArray{QStringLiteral("/uploads/issues/%1-0.png").arg(i), QStringLiteral("/uploads/issues/%1-1.png").arg(i)};
        list.append(QJsonObject{{"id", 1000 + i},
                                {"title", QStringLiteral("Вопрос %1: разрешается ли водителю обгон в данной ситуации?").arg(i + 1)},
                                {"comment", "<p>Пояснение</p>"},
                                {"answers", QJsonArray{"Разрешается", " Разрешается, если скорость трактора менее 30 км/ч ", "Запрещается"}},
                                {"correct_answers", QJsonArray{2}},
                                {"images", images},
                                {"answered", QJsonArray()},
                                {"bookmarked", true},
                                {"comments_count", i % 4},
                                {"sets", QJsonArray()}});
    }
    bench::answerStartsClock("/api/mobile/v2/profile/bookmarks", QJsonObject{{"bookmarks", list}}, answered);
    // Encoded once and served under every picture name, so PNG encoding takes no part in the
    // measured time.
    const QByteArray png = picturePng();
    bench::service().on("GET", "/uploads/issues/:name",
                        [png](const FakeRequest &) { return FakeResponse::bytes(png, "image/png"); });
}

void BM_ThreeHundredBookmarksToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        bench::TimedPage page(bench::isA<PanelButtonM>());
        // Set before opening, because the answer that starts the clock comes while open() runs.
        answered = &page.started;
        // Runs from before the page opens, so the 20-second limit below covers the opening too.
        QElapsedTimer limit;
        limit.start();
        page.open("/bookmarks", "bookmarks", [](QWidget *parent) { return new BookmarksView(parent); }, 10000);
        // The clock belongs to this pass's page, so the pointer must not outlive it.
        answered = nullptr;
        page.watch.report(state, "first_paint_ms");
        Router &router = page.router;
        const QElapsedTimer &started = page.started;

        // The rest of the list follows the first frame: when is every tile there?
        state.PauseTiming();
        // At the time limit the loop gives up, and the counter below then holds the time reached,
        // not the time of a full list.
        while (router.findChildren<PanelButtonM *>().size() < 300 && limit.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.counters["all_tiles_ms"] = started.nsecsElapsed() / 1e6;
        // Let the pictures arrive and be painted, then count what was decoded.
        QElapsedTimer settle;
        // A fixed wait of 1.5 seconds, during which events keep running so that answers can arrive
        // and paints happen.
        settle.start();
        while (settle.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Counts at most one picture per tile, the first NetworkImage found in it. An empty
        // decoded size means nothing was decoded, so "decoded" below "picture_tiles" shows how
        // many tiles had no decoded picture.
        int decoded = 0;
        int pictures = 0;
        QSize decodedSize;
        QSize tileSize;
        for (PanelButtonM *tile : router.findChildren<PanelButtonM *>()) {
            if (!tile->isPictureTile())
                continue;
            ++pictures;
            auto *image = tile->findChild<NetworkImage *>();
            if (image && !image->decodedSize().isEmpty()) {
                ++decoded;
                // Each hit overwrites the sizes, so the counters describe the last decoded tile
                // found. If none was decoded, both widths are -1, the width of a default QSize.
                decodedSize = image->decodedSize();
                tileSize = tile->size();
            }
        }
        state.counters["picture_tiles"] = pictures;
        state.counters["decoded"] = decoded;
        state.counters["decoded_w"] = decodedSize.width();
        state.counters["tile_w"] = tileSize.width();
        state.ResumeTiming();
    }
}
// One page per repetition, so the counters of nine runs are reported one by one instead of being
// overwritten within a run.
BENCHMARK(BM_ThreeHundredBookmarksToFirstPaint)->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::run(argc, argv, serveBookmarks);
}
