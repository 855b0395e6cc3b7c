/*
 * Loads one video record and turns it into a single content widget under the app bar. The
 * constructor draws once and starts the request; its callbacks set m_video, m_errorText and
 * m_loading and ask for a rebuild, and build() picks the widget from those three fields. A record
 * without an embed URL gets the in-app player, whose callback leads to markWatched(); one with an
 * embed URL gets a player without that callback. Both requests carry m_closing, which the
 * destructor cancels.
 */
#include "src/videos/video_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/videos/guest_watched_list.h"
#include "src/videos/rutube_video_player.h"
#include "src/videos/velora_network_player.h"
#include "toolkit/key_value_store.h"
#include "toolkit/screen_services.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

VideoView::VideoView(const std::optional<QString> &videoId, const std::optional<QString> &studyVideoId, QWidget *parent)
    : QWidget(parent), m_videoId(videoId), m_studyVideoId(studyVideoId)
{
    m_guestStorage = &KeyValueStore::get(store_keys::guestStore);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_appBar = new AppBar(QStringLiteral("Просмотр видео"), this);
    layout->addWidget(m_appBar);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("videoPage"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setStyleSheet(QStringLiteral("#videoPage { background: rgba(0, 0, 0, 222); }"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body, 1);

    // Nothing is loaded and m_loading is still false, so this pass sets only the title; the
    // spinner comes with the rebuild that fetch() requests.
    build();
    fetch();
}

VideoView::~VideoView()
{
    m_closing.cancel();
    screen::setPreferredOrientations({screen::Orientation::PortraitUp});
}

void VideoView::fetch()
{
    // An earlier record is kept. Once a player exists, build() returns right after the title, so a
    // repeated fetch doesn't replace it.
    m_errorText.reset();
    m_loading = true;
    rebuild();

    // The library id wins if both are set.
    const QString path = m_videoId ? servicePath({endpoint::videos, *m_videoId})
                                   : servicePath({endpoint::videos, "study", m_studyVideoId.value_or(QString())});
    DioClient::get(this)
        ->get(serviceUrl(path), {}, m_closing)
        ->then(
            this,
            [this](const http::Response &r) {
                const QJsonValue video = r.object().value(QStringLiteral("video"));
                // Without this check toObject() would yield an empty object, and a blank record
                // would be taken for a video.
                if (!video.isObject())
                    throw ServiceError::other(QStringLiteral("the answer has no video"));
                m_video = StudyVideo::fromJson(video.toObject());
            },
            [this](const ServiceError &e) { m_errorText = ::errorText(e, ErrorVariant::Videos); })
        ->finally(this, [this] {
            m_loading = false;
            rebuild();
        });
}

void VideoView::markWatched()
{
    if (!m_videoId)
        return;
    if (isLoggedIn()) {
        // A failed post is only logged: no field changes and no rebuild follows.
        DioClient::get(this)
            ->post(serviceUrl(servicePath({endpoint::videos, *m_videoId, "watched"})),
                   {}, {}, m_closing)
            ->onError(nullptr, [](const ServiceError &) { qInfo().noquote() << "Error sending watched flag"; });
        return;
    }
    // A missing or non-string value counts as an empty list, so the first watched video starts it.
    const QJsonValue stored = m_guestStorage->read(store_keys::watchedVideos);
    m_guestStorage->write(store_keys::watchedVideos, guest_watched::withId(stored.isString() ? stored.toString() : QString(), *m_videoId));
}

void VideoView::rebuild()
{
    m_rebuild.request();
}

void VideoView::build()
{
    m_appBar->setTitle(m_video ? m_video->title : QStringLiteral("Просмотр видео"));

    // The player is made once, when the record arrives, and stays for the page's life.
    if (m_player)
        return;
    if (m_content) {
        // deleteLater() acts only back in the event loop, so the old widget is hidden now to keep
        // it from showing beside the new one.
        m_content->hide();
        m_content->deleteLater();
    }
    QWidget *content = nullptr;
    if (m_loading) {
        content = new LoadingIndicator(QColor(255, 255, 255, 153), QStringLiteral("Загрузка"), m_body);
    } else if (m_errorText) {
        auto *label = new QLabel(*m_errorText, m_body);
        label->setObjectName(QStringLiteral("videoError"));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(fonts::text(15));
        label->setStyleSheet(QStringLiteral("color: red;"));
        label->setContentsMargins(30, 40, 30, 40);
        content = label;
    } else if (m_video && !m_video->embedUrl) {
        OsvVideo video;
        video.id = m_video->id;
        video.title = m_video->title;
        video.youtube = m_video->videoId;
        video.watched = false;
        video.isAvailable = false;
        // The guarded pointer turns null when the page is destroyed, so a late call does nothing.
        QPointer<VideoView> self(this);
        content = new VeloraNetworkPlayer(video, [self] {
            if (self)
                self->markWatched();
        }, m_body);
        m_player = content;
    } else if (m_video) {
        content = new RutubeVideoPlayer(*m_video->embedUrl, m_body);
        m_player = content;
    }
    m_content = content;
    if (!content)
        return;
    // A player fills the body; the spinner and the error text keep their own size in the middle.
    if (m_player)
        m_bodyLayout->addWidget(content, 1);
    else
        m_bodyLayout->addWidget(content, 1, Qt::AlignCenter);
    content->show();
}
