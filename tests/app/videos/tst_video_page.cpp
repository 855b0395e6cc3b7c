/*
 * Drives the video page against a fake service, stream extractor and player backend, and checks
 * when a video gets marked as watched, which player is built and what a failed fetch shows. A
 * typical test serves a record, opens its route, waits for the backend's load and then ends the
 * preparation with finishLoad() or failLoad(). A guest's mark goes into a comma-separated id list
 * in the guest storage, while a signed-in user's mark is posted to the service. The app is
 * destroyed after each test, so no page lives on into the next row.
 */
#include "support/test_main.h"

#include "videos_fixture.h"

class VideoPageTest : public VideosFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpFakes(); }
    void cleanupTestCase() { tearDownFakes(); }
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void guestMarks_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("video");
        QTest::addColumn<bool>("prepared");
        QTest::addColumn<QString>("after");
        // Numeric order matters here: sorted as text, "10" would come before "3" and the result
        // would be "10,3,7".
        QTest::newRow("added in order") << QJsonValue("3,10") << 7 << true << "3,7,10";
        QTest::newRow("already there") << QJsonValue("3,10") << 3 << true << "3,10";
        // ",5,,2" splits into two empty items, 5 and 2. The empty ones go, 4 joins, and the sorted
        // result is "2,4,5".
        QTest::newRow("empty items dropped, numeric order") << QJsonValue(",5,,2") << 4 << true << "2,4,5";
        // Undefined stands for a key that was never written: the test skips the write, and reading
        // the key before preparation ends must give Undefined back.
        QTest::newRow("first mark") << QJsonValue(QJsonValue::Undefined) << 7 << true << "7";
        QTest::newRow("a failed preparation marks too") << QJsonValue("3,10") << 7 << false << "3,7,10";
    }
    void guestMarks()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, video);
        QFETCH(bool, prepared);
        QFETCH(QString, after);
        if (stored.isString())
            guestStorage().write("osv_videos_watched", stored);
        serveVideo(QJsonObject{{"id", video}, {"title", "Урок"}, {"video_id", "yt"}});
        QVERIFY(openVideo(QStringLiteral("/videos/%1").arg(video)));
        QTRY_COMPARE(backend()->loads.size(), 1);
        QCOMPARE(guestStorage().read("osv_videos_watched"), stored); // not before preparation ends
        if (prepared)
            backend()->finishLoad();
        else
            backend()->failLoad();
        // Compared at once, without a retry: the guest mark has to be in the storage by the time
        // finishLoad() or failLoad() returns.
        QCOMPARE(guestStorage().read("osv_videos_watched").toString(), after);
    }

    void signedInMarkIsPostedWhenPreparationEnds_data()
    {
        QTest::addColumn<bool>("prepared");
        QTest::newRow("prepared") << true;
        QTest::newRow("failed") << false;
    }
    void signedInMarkIsPostedWhenPreparationEnds()
    {
        QFETCH(bool, prepared);
        signIn();
        serveVideo(QJsonObject{{"id", 7}, {"title", "Урок 7"}, {"video_id", "yt7"}});
        VideoView *view = openVideo("/videos/7");
        QVERIFY(view);
        QTRY_COMPARE(backend()->loads.size(), 1);
        QCOMPARE(m_extractor.requested, QStringList{"yt7"});
        QCOMPARE(view->appBar()->title(), QStringLiteral("Урок 7"));
        // The page has its title and the backend its load by now, so this shows that opening the
        // video alone posts nothing.
        QVERIFY(m_service.requestsTo("/api/mobile/v2/videos/7/watched").isEmpty());
        if (prepared)
            backend()->finishLoad();
        else
            backend()->failLoad();
        // Unlike the guest's mark, this one crosses the network, so the test has to wait for it to
        // arrive.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/videos/7/watched").size(), 1);
        const FakeRequest post = m_service.requestsTo("/api/mobile/v2/videos/7/watched").first();
        QCOMPARE(post.method, QByteArray("POST"));
        // The video's id travels in the path alone, and the guest list must stay untouched, or the
        // mark would be kept in two places.
        QVERIFY(post.body.isEmpty());
        QVERIFY(!guestStorage().contains("osv_videos_watched"));
        QVERIFY(!view->errorText());
        // A failed preparation still marks the video but must not start playback.
        QCOMPARE(backend()->plays, prepared ? 1 : 0);
    }

    void failedMarkOnlyWritesToTheConsole()
    {
        signIn();
        serveVideo(QJsonObject{{"id", 7}, {"title", "Урок 7"}, {"video_id", "yt7"}});
        m_service.onResponse("POST", "/api/mobile/v2/videos/7/watched", FakeResponse::error(500, "Ошибка"));
        LogCapture log;
        VideoView *view = openVideo("/videos/7");
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        // Waiting for the log line first proves that the 500 answer has been handled. Checked
        // earlier, the page could look fine just because the answer was still on its way.
        QTRY_COMPARE(log.linesStartingWith("Error sending watched flag").size(), 1);
        QVERIFY(!view->errorText());
        // The cast gives both sides the same pointer type, which QCOMPARE needs. The player must
        // still be in place after the failed mark.
        QCOMPARE(view->player(), static_cast<QWidget *>(view->findChild<VeloraNetworkPlayer *>()));
    }

    void studyVideosAreNeverMarked_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("guest") << false;
        QTest::newRow("signed in") << true;
    }
    void studyVideosAreNeverMarked()
    {
        QFETCH(bool, signedIn);
        if (signedIn)
            signIn();
        // A seeded list makes a wrong mark visible: video 5 would turn "3" into "3,5".
        guestStorage().write("osv_videos_watched", "3");
        serveVideo(QJsonObject{{"id", 5}, {"title", "Разбор"}, {"video_id", "st5"}}, "/api/mobile/v2/videos/study/:id");
        QVERIFY(openVideo("/videos/study/5"));
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/videos/study/5").size(), 1);
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        settle();
        // There is no event to wait for when nothing should happen, so a stray request gets a
        // short while to reach the fake before the checks.
        QTest::qWait(50);
        QCOMPARE(guestStorage().read("osv_videos_watched").toString(), QStringLiteral("3"));
        // Looks at the method of every recorded request, so a mark posted to some other path would
        // be caught too.
        for (const FakeRequest &r : m_service.requests())
            QVERIFY2(r.method != "POST", qPrintable(r.path));
    }

    void pageClosedRightAfterPreparationSendsNoMark()
    {
        signIn();
        serveVideo(QJsonObject{{"id", 7}, {"title", "Урок 7"}, {"video_id", "yt7"}});
        m_service.onJson("POST", "/api/mobile/v2/videos/7/watched", QJsonObject{{"status", "success"}});
        QVERIFY(openVideo("/videos/7"));
        QTRY_COMPARE(backend()->loads.size(), 1);
        backend()->finishLoad();
        // The test does not run the event loop between finishLoad() and this line, so the mark
        // must still be pending when the page goes, and must go with it.
        m_app.reset();
        // Lets client traffic die down first; otherwise a request still under way would be missed
        // by the check below.
        QVERIFY(FakeService::waitForClientsToSettle());
        QVERIFY(m_service.requestsTo("/api/mobile/v2/videos/7/watched").isEmpty());
    }

    void preparationEndingAfterCloseMarksNothing()
    {
        // Holds back the extractor's answer until release(), so the page can be destroyed in the
        // middle of preparation. That is why the test waits for the extractor's request and not
        // for a backend load. The late answer must then find no page to act for.
        m_extractor.hold = true;
        serveVideo(QJsonObject{{"id", 7}, {"title", "Урок 7"}, {"video_id", "yt7"}});
        QVERIFY(openVideo("/videos/7"));
        QTRY_COMPARE(m_extractor.requested.size(), 1);
        m_app.reset();
        m_extractor.release();
        settle();
        QVERIFY(!guestStorage().contains("osv_videos_watched"));
    }

    void playerChoice_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<bool>("web");
        const QString embed = "https://content.test/embed/7";
        QTest::newRow("only video_id: in-app player") << QJsonObject{{"id", 7}, {"title", "Т"}, {"video_id", "yt7"}} << false;
        QTest::newRow("only embed_url: web player") << QJsonObject{{"id", 7}, {"title", "Т"}, {"embed_url", embed}} << true;
        // With both fields present the order of the checks decides, and the in-app player must not
        // be built beside the web one.
        QTest::newRow("both: embed_url wins")
            << QJsonObject{{"id", 7}, {"title", "Т"}, {"video_id", "yt7"}, {"embed_url", embed}} << true;
    }
    void playerChoice()
    {
        QFETCH(QJsonObject, record);
        QFETCH(bool, web);
        signIn();
        serveVideo(record);
        VideoView *view = openVideo("/videos/7");
        QVERIFY(view);
        auto *rutube = view->findChild<RutubeVideoPlayer *>();
        QCOMPARE(rutube != nullptr, web);
        QCOMPARE(view->findChild<VeloraNetworkPlayer *>() != nullptr, !web);
        if (web) {
            // The controller may not exist yet when the page opens, so it is waited for before the
            // cast and before its loads are read.
            QTRY_VERIFY(rutube->webView()->controller());
            auto *engine = static_cast<FakeWebViewBackend *>(rutube->webView()->controller());
            QCOMPARE(engine->loads, QList<QUrl>{QUrl("https://content.test/embed/7")});
            // the web player never marks
            QTest::qWait(50);
            QVERIFY(m_service.requestsTo("/api/mobile/v2/videos/7/watched").isEmpty());
            // The web player gets its address straight from the record, so no streams are looked
            // up.
            QVERIFY(m_extractor.requested.isEmpty());
        }
    }

    void webPlayerRefusesOtherSchemes()
    {
        signIn();
        serveVideo(QJsonObject{{"id", 7}, {"title", "Т"}, {"embed_url", "https://content.test/embed/7"}});
        VideoView *view = openVideo("/videos/7");
        auto *rutube = view->findChild<RutubeVideoPlayer *>();
        QVERIFY(rutube);
        QTRY_VERIFY(rutube->webView()->controller());
        WebViewController *engine = rutube->webView()->controller();
        engine->loadUrl(QUrl("file:///etc/passwd"));
        // A refused address leaves the current one in place instead of blanking the page.
        QCOMPARE(engine->url(), QUrl("https://content.test/embed/7"));
        QVERIFY(!WebView::isAllowed(QUrl("file:///etc/passwd")));
        QVERIFY(!WebView::isAllowed(QUrl("javascript:alert(1)")));

        // an embed address that is not http(s) opens nothing and says so
        LogCapture log;
        serveVideo(QJsonObject{{"id", 8}, {"title", "Т"}, {"embed_url", "file:///etc/passwd"}});
        view = openVideo("/videos/8");
        rutube = view->findChild<RutubeVideoPlayer *>();
        QVERIFY(rutube);
        QTRY_VERIFY(rutube->webView()->controller());
        QVERIFY(static_cast<FakeWebViewBackend *>(rutube->webView()->controller())->loads.isEmpty());
        QCOMPARE(log.linesStartingWith("Web view refused").size(), 1);
    }

    void pageFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("the service's error") << FakeResponse::error(404, "Видео не найдено") << "Видео не найдено";
        QTest::newRow("no answer") << FakeResponse::drop() << "Неизвестная ошибка";
        QTest::newRow("no video") << FakeResponse::json(QJsonObject{{"status", "success"}}) << "Неизвестная ошибка";
        // An empty text means the exact message is left open: the page must still set some error
        // and show it.
        QTest::newRow("not JSON") << FakeResponse::bytes("oops", "text/plain") << "";
    }
    void pageFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        // The delay keeps the page in its loading state long enough for the checks of loading()
        // and the default title.
        m_service.onResponse("GET", "/api/mobile/v2/videos/:id", answer.delayed(150));
        open("/videos/9");
        auto *view = current<VideoView>();
        QVERIFY(view);
        QVERIFY(view->loading());
        QCOMPARE(view->appBar()->title(), QStringLiteral("Просмотр видео"));
        QTRY_VERIFY(!view->loading());
        // Must come before the comparisons, which dereference errorText().
        QVERIFY(view->errorText());
        if (!text.isEmpty())
            QCOMPARE(*view->errorText(), text);
        QCOMPARE(view->appBar()->title(), QStringLiteral("Просмотр видео"));
        // The label gets its own wait, since it may be built only after loading() has turned
        // false.
        QTRY_VERIFY(view->findChild<QLabel *>("videoError"));
        QCOMPARE(view->findChild<QLabel *>("videoError")->text(), *view->errorText());
        QVERIFY(!view->player());
    }
};

VELORA_TEST_MAIN(VideoPageTest)
#include "tst_video_page.moc"
