#include "support/test_main.h"

#include "support/dev_clip.h"
#include "support/fake_service.h"
#include "support/fake_video.h"
#include "toolkit/video/video_controller.h"
#include "toolkit/video/video_player_view.h"

#include <QVideoFrame>
#include <QVideoSink>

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
        extractor.streams = FakeStreamExtractor::streamsAt(clipUrl(), {360});
        ScopedExtractor scoped(&extractor);

        QWidget host;
        host.resize(640, 360);
        VideoController controller(QStringLiteral("clip"), VideoOptions{});
        VideoPlayerView view(&controller, {}, &host);
        view.resize(640, 360);
        host.show();
        int result = -1;
        controller.prepare([&](bool ok) { result = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 15000);
        QCOMPARE(result, 1);
        QTRY_VERIFY_WITH_TIMEOUT(controller.position() > 500, 10000);
        QVERIFY(controller.isPlaying());
        QVERIFY(!controller.hasError());
        QVERIFY(!m_service.requestsTo("/media/clip.webm").isEmpty());

        // the picture reaches the view: the test source's colour bars, not a black frame
        auto *sink = view.findChild<QVideoSink *>();
        QVERIFY(sink);
        const QImage frame = sink->videoFrame().toImage();
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.size(), QSize(320, 180));
        const QColor topLeft = frame.pixelColor(10, 10);
        QVERIFY2(topLeft.lightness() > 100, qPrintable(topLeft.name()));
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
