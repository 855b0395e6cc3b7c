#include "toolkit/video/video_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPointer>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <QVideoFrame>
#include <QVideoSink>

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

// Paints the player's frames itself: a QVideoWidget keeps memory of every player that drew
// into it on Qt 6.4, and its native child window cannot be grabbed.
class FrameSurface : public QWidget
{
public:
    explicit FrameSurface(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }
    QVideoSink *sink() const { return m_sink; }
    QVideoFrame frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (!m_frame.isValid())
            return;
        const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        QVideoFrame frame = m_frame;
        frame.paint(&p, target, QVideoFrame::PaintOptions{});
    }

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
};

class MultimediaVideoBackend::Private
{
public:
    QMediaPlayer player;
    QAudioOutput audio;
    QPointer<FrameSurface> surface;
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
    d->player.setVideoSink(nullptr);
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
    auto *surface = new FrameSurface(parent);
    d->surface = surface;
    d->player.setVideoSink(surface->sink());
    return surface;
}
