/*
 * Tests a VideoController against a fake extractor and a fake backend, so the test itself decides
 * when a load finishes or fails. A typical case builds a controller, calls prepare(), waits until
 * the newest backend has recorded a load, then calls finishLoad() or failLoad() and checks the
 * state, the callback results and the backend's counters. Both fakes are set through static calls
 * once for the whole run, while the extractor's contents are renewed before each test. The stream
 * relay is not faked: loads go to a loopback address it publishes.
 */
#include "support/test_main.h"

#include "support/fake_video.h"
#include "toolkit/video/stream_relay.h"
#include "toolkit/video/video_controller.h"

#include <QPointer>

class VideoControllerTest : public QObject
{
    Q_OBJECT

    FakeStreamExtractor m_extractor;
    const QUrl m_origin{QStringLiteral("https://media.test/clip.webm")};

    // Looks up the backend made last on each call, so call it only once the controller under test
    // exists. With no backend made yet the index is -1, and value() gives a null pointer instead
    // of reading out of range.
    FakeVideoBackend *backend() { return FakeVideoBackend::made().value(FakeVideoBackend::made().size() - 1); }

private slots:
    void initTestCase()
    {
        FakeVideoBackend::install();
        StreamExtractor::setCurrent(&m_extractor);
    }
    void cleanupTestCase()
    {
        StreamExtractor::setCurrent(nullptr);
        FakeVideoBackend::restore();
    }
    void init()
    {
        // Assigns into the same member, so the pointer registered in initTestCase() stays valid
        // while flags set by an earlier test, such as fail and hold, go back to their defaults.
        m_extractor = FakeStreamExtractor();
        // The heights go in ascending, while preparesOnceAndStartsWhenReady() expects 1080, 720,
        // 360 back and 1080 as the starting quality.
        m_extractor.streams = FakeStreamExtractor::streamsAt(m_origin, {360, 720, 1080});
    }

    void preparesOnceAndStartsWhenReady()
    {
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        // A list, not a bool, so that a callback run twice shows up as a second entry.
        QList<bool> results;
        controller.prepare([&](bool ok) { results.append(ok); });
        QCOMPARE(controller.state(), VideoController::State::Preparing);
        QTRY_COMPARE(backend()->loads.size(), 1);
        QCOMPARE(m_extractor.requested, QStringList{"abc"});
        // the backend reads through the loopback relay, never the origin itself
        const QUrl loaded = backend()->loads.first();
        QCOMPARE(loaded.scheme(), QStringLiteral("http"));
        QCOMPARE(loaded.host(), QStringLiteral("127.0.0.1"));
        // At this point the load has been requested but not finished, so neither the callback nor
        // play() may have run.
        QVERIFY(results.isEmpty());
        QCOMPARE(backend()->plays, 0);

        backend()->finishLoad();
        QCOMPARE(results, QList<bool>{true});
        QCOMPARE(controller.state(), VideoController::State::Ready);
        QCOMPARE(backend()->plays, 1);
        QCOMPARE(backend()->looping, false);
        QCOMPARE(controller.quality(), 1080);
        QCOMPARE(controller.qualities(), (QList<int>{1080, 720, 360}));

        // a second ready signal (buffering) is not a second preparation
        backend()->finishLoad();
        QCOMPARE(results, QList<bool>{true});
    }

    void withoutAutoPlayWaitsForThePlayer()
    {
        VideoOptions options;
        options.autoPlay = false;
        VideoController controller(QStringLiteral("abc"), options);
        bool ok = false;
        controller.prepare([&](bool r) { ok = r; });
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        QVERIFY(ok);
        QCOMPARE(backend()->plays, 0);
    }

    void failedPreparation_data()
    {
        QTest::addColumn<bool>("extractorFails");
        QTest::newRow("no streams from the extractor") << true;
        QTest::newRow("the media cannot be loaded") << false;
    }
    void failedPreparation()
    {
        // When the extractor fails there is never a load to wait for, so only the other row waits
        // for one and breaks it. Both rows must then end alike: one false result, one
        // errorChanged, and a play() that no longer reaches the backend.
        QFETCH(bool, extractorFails);
        m_extractor.fail = extractorFails;
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        QList<bool> results;
        QSignalSpy errors(&controller, &VideoController::errorChanged);
        controller.prepare([&](bool ok) { results.append(ok); });
        if (!extractorFails) {
            QTRY_COMPARE(backend()->loads.size(), 1);
            backend()->failLoad();
        }
        QTRY_COMPARE(results, QList<bool>{false});
        QCOMPARE(controller.state(), VideoController::State::Failed);
        QVERIFY(controller.hasError());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(backend()->plays, 0);
        controller.play();
        QCOMPARE(backend()->plays, 0);
    }

    // The same backend gets a second load, at a different address. Playback stood at 1500 and the
    // fake is put back to 0, so the single seek to 1500 can only come from the position the
    // controller kept across the switch.
    void qualitySwitchResumesWherePlaybackWas()
    {
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        controller.prepare({});
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        backend()->advance(1500);

        controller.setQuality(360);
        QCOMPARE(controller.quality(), 360);
        QCOMPARE(backend()->loads.size(), 2);
        QVERIFY(backend()->loads[0] != backend()->loads[1]);
        backend()->pos = 0; // the new stream starts at its beginning
        backend()->finishLoad();
        QCOMPARE(backend()->seeks, QList<qint64>{1500});
        QVERIFY(backend()->playing);

        controller.setQuality(480); // not offered
        QCOMPARE(backend()->loads.size(), 2);
    }

    // An error after a successful preparation goes to hasError() alone; the prepare callback has
    // already given its one answer and must not run again.
    void playbackFailureAfterReadyShowsAsError()
    {
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        QList<bool> results;
        controller.prepare([&](bool ok) { results.append(ok); });
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        backend()->failLoad(QStringLiteral("network gone"));
        QVERIFY(controller.hasError());
        QCOMPARE(results, QList<bool>{true});
    }

    // No prepare() here: settings must reach the backend before anything is loaded, with one
    // settingsChanged for each setter.
    void settingsReachTheBackend()
    {
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        QSignalSpy changed(&controller, &VideoController::settingsChanged);
        controller.setLooping(true);
        controller.setPlaybackRate(1.5);
        QCOMPARE(backend()->looping, true);
        QCOMPARE(backend()->rate, 1.5);
        QCOMPARE(changed.count(), 2);
    }

    void disposeDropsALatePreparation()
    {
        m_extractor.hold = true;
        // The relay is one shared instance, so the checks below compare against this starting
        // count and not against zero.
        const int publishedBefore = StreamRelay::instance().publishedCount();
        bool called = false;
        {
            VideoController controller(QStringLiteral("abc"), VideoOptions{});
            controller.prepare([&](bool) { called = true; });
            controller.dispose();
            QCOMPARE(backend()->stops, 1);
            // The held answer comes out only now, after dispose(), and must be dropped without
            // running the callback.
            m_extractor.release();
            QVERIFY(!called);
        }
        // destroyed while the extractor still works
        {
            auto *controller = new VideoController(QStringLiteral("abc"), VideoOptions{});
            controller->prepare([&](bool) { called = true; });
            delete controller;
            m_extractor.release();
        }
        QVERIFY(!called);

        // a disposed controller gives its relay address back
        m_extractor.hold = false;
        VideoController controller(QStringLiteral("abc"), VideoOptions{});
        controller.prepare({});
        // Waits for the relay and not for a load, because the count is what dispose() has to bring
        // back down.
        QTRY_COMPARE(StreamRelay::instance().publishedCount(), publishedBefore + 1);
        backend()->finishLoad();
        controller.dispose();
        QCOMPARE(StreamRelay::instance().publishedCount(), publishedBefore);
        // A ready signal after dispose() must not start playback: the one play counted below comes
        // from the finishLoad() before it.
        backend()->finishLoad();
        QCOMPARE(backend()->plays, 1);
    }
};

VELORA_TEST_MAIN(VideoControllerTest)
#include "tst_video_controller.moc"
