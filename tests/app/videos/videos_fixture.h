// What the video screen tests share: the fake service, the fake player and web view, the app.
#pragma once

#include "src/classes/dio_client.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/videos/rutube_video_player.h"
#include "src/videos/velora_network_player.h"
#include "src/videos/video_block_view.h"
#include "src/videos/video_view.h"
#include "support/fake_service.h"
#include "support/fake_video.h"
#include "support/fake_web_view.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "toolkit/router/router.h"
#include "toolkit/web_view.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

namespace videos_fixture {

// Puts the login straight into the store without going through a login page. Call it before
// open(), so that the app starts with it.
inline void signIn()
{
    KeyValueStore &store = KeyValueStore::get("default");
    store.write("token", QStringLiteral("secret"));
    // The profile is stored as compact JSON text, not as an object.
    const QJsonObject profile{{"id", 5}, {"name", "Иван Петров"}, {"permission_level", 0}};
    store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
}

// Guest data has a store of its own, apart from the "default" one that signIn() fills.
inline KeyValueStore &guestStorage() { return KeyValueStore::get("GuestStorage"); }

// `count` available videos; those in `watched` are marked watched.
inline QJsonArray videos(int count, const QList<int> &watched = {}, const QList<int> &unavailable = {})
{
    QJsonArray list;
    // Ids run from 1 in list order, so the video with id n is at index n - 1. Ids in `watched` or
    // `unavailable` above `count` have no effect.
    for (int id = 1; id <= count; ++id)
        list.append(QJsonObject{{"id", id},
                                {"title", QStringLiteral("Урок %1").arg(id)},
                                {"youtube", QStringLiteral("yt%1").arg(id)},
                                {"watched", watched.contains(id)},
                                {"is_available", !unavailable.contains(id)}});
    return list;
}

} // namespace videos_fixture

using namespace videos_fixture;

// No Q_OBJECT: the test classes deriving from it carry the slots.
class VideosFixture : public QObject
{
protected:
    FakeService m_service; // first: points the client at itself before any request
    FakeStreamExtractor m_extractor;
    std::unique_ptr<FakeWebViewBackend::Install> m_webViews;
    // Declared last and so destroyed first, while the fakes it uses still exist.
    std::unique_ptr<VeloraApp> m_app;

    Router *router() { return m_app->router(); }
    static void settle()
    {
        // Several passes, because handling one event can post another. This is not a wait:
        // anything that depends on a timer or a reply needs qWaitFor or QTRY.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void open(const QString &path)
    {
        // The new app is built before the old one is destroyed. Page pointers from an earlier
        // open() dangle afterwards.
        m_app = std::make_unique<VeloraApp>(nullptr, path);
        m_app->resize(1000, 800);
        m_app->show();
        settle();
    }
    template <typename T>
    T *current()
    {
        // Null when the current page has another type. Needs an open() first, since router() goes
        // through m_app.
        return qobject_cast<T *>(router()->currentPage());
    }
    FakeVideoBackend *backend() { return FakeVideoBackend::made().value(FakeVideoBackend::made().size() - 1); }

    void serveVideos(const QJsonArray &list)
    {
        m_service.onJson("GET", "/api/mobile/v2/videos", QJsonObject{{"videos", list}});
    }
    void serveVideo(const QJsonObject &video, const QString &path = "/api/mobile/v2/videos/:id")
    {
        m_service.onJson("GET", path, QJsonObject{{"video", video}});
    }
    // Opens a video page and waits until its fake player has asked for the streams.
    VideoView *openVideo(const QString &path)
    {
        open(path);
        auto *view = current<VideoView>();
        if (view)
            (void)QTest::qWaitFor([&] { return view->player() != nullptr; }, 5000);
        return view;
    }
    static void click(QWidget *w, QPoint at = {})
    {
        // QPoint(0, 0) counts as null and means the centre, so the top left pixel cannot be asked
        // for.
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }


    void setUpFakes()
    {
        FakeVideoBackend::install();
        StreamExtractor::setCurrent(&m_extractor);
        m_webViews = std::make_unique<FakeWebViewBackend::Install>();
    }
    void tearDownFakes()
    {
        // The app goes first, because its pages may still use the fakes taken down below.
        m_app.reset();
        StreamExtractor::setCurrent(nullptr);
        FakeVideoBackend::restore();
        m_webViews.reset();
    }
    void resetEach()
    {
        store_fixture::reset();
        // Waits before clearing, so that a request left over from the previous test is not counted
        // in the next one.
        FakeService::waitForClientsToSettle();
        m_service.clear();
        // Assigns into the same object, so the pointer given to StreamExtractor in setUpFakes()
        // stays valid.
        m_extractor = FakeStreamExtractor();
        m_extractor.streams = FakeStreamExtractor::streamsAt(QUrl(m_service.baseUrl() + "/clip.webm"), {360, 720});
    }
};
