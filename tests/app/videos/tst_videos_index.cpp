/*
 * Opens the videos list page in a whole app wired to a fake service and checks paging, the
 * unwatched filter, the `watched` query, error display and opening a video. Login state, stored
 * data and the service's answers have to be in place before openList(), because opening the page
 * starts the fetch. init() empties the stores and the service before a test, so request counts
 * start at zero, and cleanup() destroys the app after it.
 */
#include "support/test_main.h"

#include "videos_fixture.h"

#include "src/shared/app_segmented_control.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/videos/videos_index_view.h"

class VideosIndexTest : public VideosFixture
{
    Q_OBJECT

    VideosIndexView *openList()
    {
        open("/library/videos");
        auto *view = current<VideosIndexView>();
        // Returns null when another page is current. The result of the wait is dropped, so after
        // five seconds without tiles the view is still returned and the caller's own checks fail.
        // A list that stays empty would use up the whole wait.
        if (view)
            (void)QTest::qWaitFor([&] { return !view->loading() && !view->tiles().isEmpty(); }, 5000);
        return view;
    }

private slots:
    void initTestCase() { setUpFakes(); }
    void cleanupTestCase() { tearDownFakes(); }
    void init() { resetEach(); }
    void cleanup() { m_app.reset(); }

    void showsTenAndMoreByTen()
    {
        signIn();
        serveVideos(videos(25));
        VideosIndexView *view = openList();
        QVERIFY(view);
        QCOMPARE(view->tiles().size(), 10);
        QVERIFY(view->moreButton());
        QCOMPARE(view->moreButton()->options().title, QStringLiteral("Показать еще"));

        // The limit grows by ten: 10, 20, then 30, which the 25 videos cut to 25. Nothing is left
        // to show by then, so the button goes.
        click(view->moreButton());
        QTRY_COMPARE(view->tiles().size(), 20);
        QVERIFY(view->moreButton());
        click(view->moreButton());
        QTRY_COMPARE(view->tiles().size(), 25);
        QVERIFY(!view->moreButton());
        // one request: the list is all there, the button only shows more of it
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/videos").size(), 1);
    }

    void unwatchedFilterCountsAgainstAllVideos()
    {
        signIn();
        QList<int> watched;
        // Leaves 2, 7 and 11 unwatched. Video 11 lies past the first ten on purpose.
        for (int id = 1; id <= 12; ++id)
            if (id != 2 && id != 7 && id != 11)
                watched << id;
        serveVideos(videos(12, watched));
        VideosIndexView *view = openList();
        QVERIFY(view && view->segments());
        // The middle of the right half picks the second of two segments. The click at a quarter of
        // the width further down picks the first.
        click(view->segments(), QPoint(view->segments()->width() * 3 / 4, view->segments()->height() / 2));
        QTRY_VERIFY(view->onlyUnwatched());
        // Video 11 shows at once, so the limit of ten applies after the filter. The button
        // compares that same limit with all 12 fetched videos, which is why it stays although no
        // unwatched video is hidden.
        QTRY_COMPARE(view->tiles().size(), 3);
        QVERIFY(view->moreButton()); // 10 shown of 12 fetched
        click(view->moreButton());
        QTRY_VERIFY(!view->moreButton());
        QCOMPARE(view->tiles().size(), 3);

        // back to "Все": the count starts again at 10
        click(view->segments(), QPoint(view->segments()->width() / 4, view->segments()->height() / 2));
        QTRY_COMPARE(view->tiles().size(), 10);
        QCOMPARE(view->shownCount(), 10);
    }

    void watchedQuery_data()
    {
        QTest::addColumn<bool>("signedIn");
        // A QJsonValue, so that a default one can stand for a guest who has nothing stored. The
        // test then skips the write.
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("value");
        QTest::newRow("signed in: an empty list") << true << QJsonValue("3,10") << true << "";
        QTest::newRow("guest: the stored text") << false << QJsonValue("3,10") << true << "3,10";
        QTest::newRow("guest without a list: nothing") << false << QJsonValue() << false << "";
    }
    void watchedQuery()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonValue, stored);
        QFETCH(bool, sent);
        QFETCH(QString, value);
        if (signedIn)
            signIn();
        if (stored.isString())
            guestStorage().write("osv_videos_watched", stored);
        serveVideos(videos(3));
        QVERIFY(openList());
        const QList<FakeRequest> requests = m_service.requestsTo("/api/mobile/v2/videos");
        QCOMPARE(requests.size(), 1);
        // Presence is checked apart from the value, because an empty `watched` and no `watched` at
        // all are different requests.
        QCOMPARE(requests[0].hasQueryItem("watched"), sent);
        if (sent)
            QCOMPARE(requests[0].queryValue("watched"), value);
    }

    void guestSeesTheNotice()
    {
        serveVideos(videos(3));
        VideosIndexView *view = openList();
        QVERIFY(view);
        QVERIFY(view->findChild<GuestNotify *>());
        signIn();
        serveVideos(videos(3));
        QVERIFY(!openList()->findChild<GuestNotify *>());
    }

    void listFailures_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        // An empty text means the exact wording is not fixed and only has to be non-empty.
        QTest::addColumn<QString>("text");
        QTest::newRow("the service's error") << FakeResponse::error(500, "Сервис недоступен") << "Сервис недоступен";
        QTest::newRow("a failure without error") << FakeResponse::json(QJsonObject{}, 500) << "Неизвестная ошибка";
        QTest::newRow("no videos list") << FakeResponse::json(QJsonObject{{"items", QJsonArray()}}) << "Неизвестная ошибка";
        QTest::newRow("a video without id") << FakeResponse::json(QJsonObject{{"videos", QJsonArray{QJsonObject{{"title", "x"}}}}})
                                            << "Неизвестная ошибка";
        QTest::newRow("not JSON") << FakeResponse::bytes("<html>", "text/html") << "";
    }
    void listFailures()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        signIn();
        serveVideos(videos(12));
        VideosIndexView *view = openList();
        QVERIFY(view);
        // Replaces the good answer only after the first load, so that the failure meets a list
        // already on screen.
        m_service.onResponse("GET", "/api/mobile/v2/videos", answer);
        view->fetch();
        // Relies on fetch() raising loading() before it returns. Otherwise the wait would pass at
        // once on the old state.
        QTRY_VERIFY(!view->loading());
        QVERIFY(view->errorText().has_value());
        if (text.isEmpty())
            QVERIFY(!view->errorText()->isEmpty()); // the decoding failure's own description
        else
            QCOMPARE(*view->errorText(), text);
        QTRY_VERIFY(view->findChild<ErrorContainer *>());
        QCOMPARE(view->findChild<ErrorContainer *>()->message(), *view->errorText());
        // the videos of the earlier fetch stay under the error box
        QCOMPARE(view->tiles().size(), 10);

        serveVideos(videos(12));
        view->fetch();
        QTRY_VERIFY(!view->loading());
        QVERIFY(!view->errorText());
    }

    void tilesOpenOnlyAvailableVideos()
    {
        signIn();
        // Video 2 is watched and video 3 unavailable, so only tiles 0 and 3 carry the banner.
        serveVideos(videos(4, {2}, {3}));
        serveVideo(QJsonObject{{"id", 1}, {"title", "Урок 1"}, {"video_id", "yt1"}});
        VideosIndexView *view = openList();
        QVERIFY(view);
        QList<VideoBlockView *> tiles;
        for (QWidget *w : view->tiles())
            tiles << qobject_cast<VideoBlockView *>(w);
        QVERIFY(tiles[0]->showsBanner());  // available, not watched
        QVERIFY(!tiles[1]->showsBanner()); // watched
        QVERIFY(!tiles[2]->showsBanner()); // not available
        QVERIFY(tiles[3]->showsBanner());

        click(tiles[2]);
        // No change is expected, so there is no condition to wait for. The events are run first to
        // give a wrong navigation the chance to show.
        settle();
        QCOMPARE(router()->currentPath(), QStringLiteral("/library/videos"));
        QVERIFY(!current<VideoView>());

        click(tiles[0]);
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/videos/1"));
        QVERIFY(current<VideoView>());
        router()->pop();
        QTRY_COMPARE(router()->currentPath(), QStringLiteral("/library/videos"));
        // returning keeps the list as it was, without the corner on the opened video
        QCOMPARE(current<VideosIndexView>(), view);
        // Uses the tile pointer taken before the visit, so the page has to update its tiles in
        // place and not rebuild them.
        QVERIFY(!tiles[0]->showsBanner());
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/videos").size(), 1);
    }

};

VELORA_TEST_MAIN(VideosIndexTest)
#include "tst_videos_index.moc"
