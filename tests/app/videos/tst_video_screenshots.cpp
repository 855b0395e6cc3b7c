/*
 * Opens the whole app on a video route, lets it settle and saves a grab of the window as a PNG.
 * The service and the stream extractor are fakes, but the player test plays a real clip through
 * the real video backend. The checks mostly make sure that there is something to see; how it looks
 * is left to the viewer. The fakes, the theme and the stores outlive a single test, so a slot sets
 * what it depends on or takes over what the previous one left.
 */
#include "support/test_main.h"

#include "src/main_with_tabs/velora_app.h"
#include "src/shared/theme.h"
#include "src/videos/video_view.h"
#include "src/videos/videos_index_view.h"
#include "support/dev_clip.h"
#include "support/fake_service.h"
#include "support/fake_video.h"
#include "support/store_fixture.h"
#include "toolkit/network_image.h"
#include "toolkit/router/router.h"
#include "toolkit/video/video_player_view.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVideoFrame>
#include <QVideoSink>

// Renders the video screens into the build folder, for a person to look at.
class VideoScreenshotsTest : public QObject
{
    Q_OBJECT

    FakeService m_service;
    FakeStreamExtractor m_extractor;

    static QString outDir()
    {
        // Relative to the test's executable and not to the working directory, so the pictures land
        // in the same place wherever the test is started.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(dir);
        return dir;
    }
    static void settle(int ms = 300)
    {
        QTest::qWait(ms);
    }
    // The dev service's sample videos with previews served by the fake.
    void serveSamples()
    {
        QFile file(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/videos.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject data = QJsonDocument::fromJson(file.readAll()).object();
        QJsonArray list;
        int n = 0;
        for (const QJsonValue &v : data.value("videos").toArray()) {
            QJsonObject o = v.toObject();
            // Sample previews are bare paths, so the fake's base URL goes in front to make them
            // loadable. Videos without a preview are left without one.
            if (o.contains("preview"))
                o["preview"] = m_service.baseUrl() + o["preview"].toString();
            // Marks the 4th, 8th, 12th video and so on as watched, replacing any value from the
            // file, so that a long enough list shows both kinds of tile.
            o["watched"] = (++n % 4) == 0;
            list.append(o);
        }
        m_service.onJson("GET", "/api/mobile/v2/videos", QJsonObject{{"videos", list}});
        m_service.on("GET", "/dev/videos/previews/:file", [](const FakeRequest &r) {
            QFile svg(QStringLiteral(VELORA_TESTS_DIR "/../tools/dev-service/data/videos/previews/") + r.param("file"));
            if (!svg.open(QIODevice::ReadOnly))
                return FakeResponse::error(404, "not_found");
            return FakeResponse::bytes(svg.readAll(), "image/svg+xml").withHeader("Cache-Control", "max-age=3600");
        });
    }

    void shoot(QWidget *w, const QString &name)
    {
        QVERIFY(w->grab().save(outDir() + "/" + name + ".png"));
    }

private slots:
    void initTestCase()
    {
        StreamExtractor::setCurrent(&m_extractor);
        store_fixture::reset();
    }
    // The extractor is a member of this object, so the global pointer to it must be cleared before
    // the object goes away.
    void cleanupTestCase() { StreamExtractor::setCurrent(nullptr); }

    void list_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("width");
        QTest::newRow("videos_list_light") << false << true << 1000;
        QTest::newRow("videos_list_dark_guest_narrow") << true << false << 460;
    }
    void list()
    {
        QFETCH(bool, dark);
        QFETCH(bool, signedIn);
        QFETCH(int, width);
        store_fixture::reset();
        Theme::instance()->setMode(dark ? Theme::Mode::Dark : Theme::Mode::Light);
        // Written after the reset and before the app is built, so that the app starts out signed
        // in.
        if (signedIn)
            KeyValueStore::get("default").write("token", QStringLiteral("secret"));
        serveSamples();
        VeloraApp app(nullptr, "/library/videos");
        app.resize(width, 900);
        app.show();
        auto *view = qobject_cast<VideosIndexView *>(app.router()->currentPage());
        QVERIFY(view);
        QTRY_VERIFY(!view->tiles().isEmpty());
        // Only the first tile's picture is waited for; the others get the settling time that
        // follows.
        QTRY_VERIFY_WITH_TIMEOUT(view->tiles().first()->findChild<NetworkImage *>()->state() == NetworkImage::State::Ready, 5000);
        settle();
        // The row's name becomes the file name, so rows need distinct names that are valid in a
        // path.
        shoot(&app, QTest::currentDataTag());
    }

    void playerWithTheRealBackend()
    {
        Theme::instance()->setMode(Theme::Mode::Dark);
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("secret"));
        m_service.onResponse("GET", "/media/clip.webm", FakeResponse::bytes(dev_clip::bytes(), "video/webm"));
        // All the offered qualities lead to the same clip on the fake service.
        m_extractor.streams = FakeStreamExtractor::streamsAt(QUrl(m_service.baseUrl() + "/media/clip.webm"), {1080, 720, 360});
        m_service.onJson("GET", "/api/mobile/v2/videos/:id",
                         QJsonObject{{"video", QJsonObject{{"id", 7}, {"title", "Парковка параллельно бордюру"}, {"video_id", "lesson07"}}}});
        VeloraApp app(nullptr, "/videos/7");
        app.resize(1000, 700);
        app.show();
        auto *view = qobject_cast<VideoView *>(app.router()->currentPage());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<VideoPlayerView *>(), 5000);
        settle(1500);
        // A valid frame proves that the clip was really decoded; without this check an empty
        // player could be saved as a good picture.
        QVERIFY(view->findChild<QVideoSink *>()->videoFrame().isValid());
        shoot(&app, "video_page_playing");
    }

    // The page's record arrives here and only the stream lookup fails. Theme and sign-in are not
    // set, so in a full run they stay as the previous test left them: dark, with a token.
    void playerError()
    {
        m_extractor.fail = true;
        m_service.onJson("GET", "/api/mobile/v2/videos/:id",
                         QJsonObject{{"video", QJsonObject{{"id", 7}, {"title", "Урок без видео"}, {"video_id", "none"}}}});
        VeloraApp app(nullptr, "/videos/7");
        app.resize(1000, 700);
        app.show();
        settle(500);
        shoot(&app, "video_page_error");
        // The extractor is shared by all the slots, so the failure is switched off again.
        m_extractor.fail = false;
    }

    // Here the record itself cannot be fetched, so the page shows its own error in place of a
    // player.
    void pageFailure()
    {
        m_service.onResponse("GET", "/api/mobile/v2/videos/:id", FakeResponse::error(404, "Видео не найдено"));
        VeloraApp app(nullptr, "/videos/9");
        app.resize(1000, 700);
        app.show();
        settle(500);
        shoot(&app, "video_page_failed_fetch");
    }
};

VELORA_TEST_MAIN(VideoScreenshotsTest)
#include "tst_video_screenshots.moc"
