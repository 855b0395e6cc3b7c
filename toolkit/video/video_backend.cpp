#include "toolkit/video/video_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QVideoWidget>

namespace {
std::function<std::unique_ptr<VideoBackend>()> &factory()
{
    static std::function<std::unique_ptr<VideoBackend>()> f;
    return f;
}
} // namespace

std::unique_ptr<VideoBackend> VideoBackend::create()
{
    if (factory())
        return factory()();
    return std::make_unique<MultimediaVideoBackend>();
}

void VideoBackend::setFactory(std::function<std::unique_ptr<VideoBackend>()> f) { factory() = std::move(f); }

class MultimediaVideoBackend::Private
{
public:
    QMediaPlayer player;
    QAudioOutput audio;
    QPointer<QVideoWidget> surface;
    bool loadPending = false;
};

MultimediaVideoBackend::MultimediaVideoBackend(QObject *parent) : VideoBackend(parent), d(new Private)
{
    d->player.setAudioOutput(&d->audio);
    connect(&d->player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        switch (s) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferedMedia:
            if (d->loadPending) {
                d->loadPending = false;
                emit loaded();
            }
            break;
        case QMediaPlayer::InvalidMedia:
            if (d->loadPending) {
                d->loadPending = false;
                emit failed(d->player.errorString());
            }
            break;
        case QMediaPlayer::EndOfMedia:
            emit ended();
            break;
        default:
            break;
        }
    });
    connect(&d->player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error e, const QString &text) {
        if (e == QMediaPlayer::NoError)
            return;
        d->loadPending = false;
        emit failed(text);
    });
    connect(&d->player, &QMediaPlayer::positionChanged, this, &VideoBackend::positionChanged);
    connect(&d->player, &QMediaPlayer::durationChanged, this, &VideoBackend::durationChanged);
    connect(&d->player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
        emit playingChanged(s == QMediaPlayer::PlayingState);
    });
}

MultimediaVideoBackend::~MultimediaVideoBackend()
{
    d->player.disconnect(this);
    d->player.stop();
    if (d->surface)
        d->player.setVideoOutput(nullptr);
}

void MultimediaVideoBackend::load(const QUrl &url)
{
    d->loadPending = true;
    d->player.setSource(url);
}

void MultimediaVideoBackend::play() { d->player.play(); }
void MultimediaVideoBackend::pause() { d->player.pause(); }
void MultimediaVideoBackend::stop() { d->player.stop(); }
bool MultimediaVideoBackend::isPlaying() const { return d->player.playbackState() == QMediaPlayer::PlayingState; }
qint64 MultimediaVideoBackend::position() const { return d->player.position(); }
qint64 MultimediaVideoBackend::duration() const { return d->player.duration(); }
void MultimediaVideoBackend::setPosition(qint64 ms) { d->player.setPosition(ms); }
void MultimediaVideoBackend::setPlaybackRate(double rate) { d->player.setPlaybackRate(rate); }
void MultimediaVideoBackend::setLooping(bool on) { d->player.setLoops(on ? QMediaPlayer::Infinite : QMediaPlayer::Once); }

QWidget *MultimediaVideoBackend::createSurface(QWidget *parent)
{
    auto *surface = new QVideoWidget(parent);
    surface->setAspectRatioMode(Qt::KeepAspectRatio);
    d->surface = surface;
    d->player.setVideoOutput(surface);
    return surface;
}
