#include "support/test_main.h"

#include "support/dev_clip.h"
#include "support/fake_service.h"
#include "support/fake_video.h"
#include "toolkit/video/video_controller.h"
#include "toolkit/video/video_player_view.h"

#include <QVideoFrame>
#include <cstdlib>
#include <vector>
#include <QVideoSink>

namespace {

// A controller playing `url` in a view in a shown window.
struct Playing
{
    Playing(const QUrl &url, FakeStreamExtractor *extractor)
        : controller(QStringLiteral("clip"), VideoOptions{}), view(new VideoPlayerView(&controller, {}, &host))
    {
        extractor->streams = FakeStreamExtractor::streamsAt(url, {360});
        host.resize(640, 360);
        view->resize(640, 360);
        host.show();
    }
    ~Playing() { delete view; }

    // Prepares and waits until half a second has played.
    bool start()
    {
        int result = -1;
        controller.prepare([&](bool ok) { result = ok; });
        if (!QTest::qWaitFor([&] { return result != -1; }, 15000) || result != 1)
            return false;
        return QTest::qWaitFor([&] { return controller.position() > 500 && sink() && sink()->videoFrame().isValid(); }, 10000);
    }
    QVideoSink *sink() const { return view ? view->findChild<QVideoSink *>() : nullptr; }

    QWidget host;
    VideoController controller;
    VideoPlayerView *view;
};

int litPixels(const QImage &image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixelColor(x, y).lightness() > 60)
                ++lit;
    return lit;
}

// Small blocks taken and given back many times: a block freed twice or written after its free
// turns up here, in the allocator's own checks, rather than somewhere later.
void churnTheHeap()
{
    for (int round = 0; round < 50; ++round) {
        std::vector<void *> blocks;
        for (int i = 0; i < 64; ++i)
            blocks.push_back(std::malloc(size_t(16 + (i % 16) * 16)));
        for (void *b : blocks)
            std::free(b);
        QCoreApplication::processEvents();
    }
}

} // namespace

class VideoPlaybackTest : public QObject
{
    Q_OBJECT

    FakeService m_service; // made first: it points the extra CA setting at its test CA

    QUrl clipUrl() const { return QUrl(m_service.baseUrl() + "/media/clip.webm"); }

private slots:
    void initTestCase()
    {
        QVERIFY(!dev_clip::path().isEmpty());
        m_service.onResponse("GET", "/media/clip.webm", FakeResponse::bytes(dev_clip::bytes(), "video/webm"));
    }

    void realBackendPlaysTheClipOverHttps()
    {
        FakeStreamExtractor extractor;
        ScopedExtractor scoped(&extractor);
        Playing playing(clipUrl(), &extractor);
        QVERIFY(playing.start());
        QVERIFY(playing.controller.isPlaying());
        QVERIFY(!playing.controller.hasError());
        QVERIFY(!m_service.requestsTo("/media/clip.webm").isEmpty());

        // the picture reaches the view: the test source's colour bars, not a black frame
        QVERIFY(playing.sink());
        const QImage frame = playing.sink()->videoFrame().toImage();
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.size(), QSize(320, 180));
        const QColor topLeft = frame.pixelColor(10, 10);
        QVERIFY2(topLeft.lightness() > 100, qPrintable(topLeft.name()));
    }

    // What a closing page does to its player: the picture and the frame behind it go at once.
    void disposedPlayerKeepsNoFrame()
    {
        FakeStreamExtractor extractor;
        ScopedExtractor scoped(&extractor);
        Playing playing(clipUrl(), &extractor);
        QVERIFY(playing.start());
        QWidget *surface = qobject_cast<QWidget *>(playing.sink()->parent());
        QVERIFY(surface);
        QVERIFY2(litPixels(surface->grab().toImage()) > 0, "the playing clip is on the surface");

        playing.controller.dispose();
        QVERIFY(!playing.sink()->videoFrame().isValid());
        QCOMPARE(litPixels(surface->grab().toImage()), 0);
    }

    // The view (and the surface with it) goes while the player still plays, as when a page's
    // widgets go before its controller: the player's teardown must not reach the gone surface.
    void viewGoesBeforeThePlayer()
    {
        FakeStreamExtractor extractor;
        ScopedExtractor scoped(&extractor);
        Playing playing(clipUrl(), &extractor);
        QVERIFY(playing.start());
        delete playing.view;
        playing.view = nullptr;
        churnTheHeap();
        playing.controller.dispose();
        churnTheHeap();
    }

    void missingStreamFailsPreparation()
    {
        FakeStreamExtractor extractor;
        QUrl missing = clipUrl();
        missing.setPort(1); // nothing listens there
        extractor.streams = FakeStreamExtractor::streamsAt(missing, {360});
        ScopedExtractor scoped(&extractor);
        VideoController controller(QStringLiteral("clip"), VideoOptions{});
        int result = -1;
        controller.prepare([&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 15000);
        QCOMPARE(result, 0);
        QVERIFY(controller.hasError());
    }
};

VELORA_TEST_MAIN(VideoPlaybackTest)
#include "tst_video_playback.moc"
