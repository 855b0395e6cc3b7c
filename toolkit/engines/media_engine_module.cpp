// The media engine module: QMediaPlayer with a QAudioOutput (GStreamer on Linux), painting its
// frames into a widget of its own.
#include "toolkit/engines/engine_api.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

namespace {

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
    ~FrameSurface() override
    {
        // The sink outlives this body (a child goes in ~QWidget) and its teardown still reports
        // a last, empty frame: it must not land in the frame member, gone by then.
        m_sink->disconnect(this);
    }
    QVideoSink *sink() const { return m_sink; }
    // Nothing left to paint, and no frame (with the decoder's buffer behind it) kept.
    void clear()
    {
        m_sink->setVideoFrame(QVideoFrame());
        m_frame = QVideoFrame();
        update();
    }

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

class Player : public engines::MediaPlayer
{
public:
    explicit Player(engines::MediaEvents *events) : m_events(events)
    {
        m_player.setAudioOutput(&m_audio);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this](QMediaPlayer::MediaStatus s) {
            switch (s) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                if (m_loadPending) {
                    m_loadPending = false;
                    m_events->loaded();
                }
                break;
            case QMediaPlayer::InvalidMedia:
                if (m_loadPending) {
                    m_loadPending = false;
                    m_events->failed(m_player.errorString());
                }
                break;
            case QMediaPlayer::EndOfMedia:
                m_events->ended();
                break;
            default:
                break;
            }
        });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this](QMediaPlayer::Error e, const QString &text) {
            if (e == QMediaPlayer::NoError)
                return;
            m_loadPending = false;
            m_events->failed(text);
        });
        QObject::connect(&m_player, &QMediaPlayer::positionChanged, &m_player, [this](qint64 ms) { m_events->positionChanged(ms); });
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, [this](qint64 ms) { m_events->durationChanged(ms); });
        QObject::connect(&m_player, &QMediaPlayer::playbackStateChanged, &m_player, [this](QMediaPlayer::PlaybackState s) {
            m_events->playingChanged(s == QMediaPlayer::PlayingState);
        });
    }
    ~Player() override
    {
        m_player.disconnect();
        m_player.stop();
        m_player.setVideoSink(nullptr);
    }

    void load(const QUrl &url) override
    {
        m_loadPending = true;
        m_player.setSource(url);
    }
    void play() override { m_player.play(); }
    void pause() override { m_player.pause(); }
    void stop() override { m_player.stop(); }
    void release() override
    {
        m_loadPending = false;
        m_player.stop();
        // An empty source takes the pipeline down: decoders, buffers and the connection.
        m_player.setSource(QUrl());
        if (m_surface)
            m_surface->clear();
    }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }
    qint64 position() const override { return m_player.position(); }
    qint64 duration() const override { return m_player.duration(); }
    void setPosition(qint64 ms) override { m_player.setPosition(ms); }
    void setPlaybackRate(double rate) override { m_player.setPlaybackRate(rate); }
    void setLooping(bool on) override { m_player.setLoops(on ? QMediaPlayer::Infinite : QMediaPlayer::Once); }
    QWidget *createSurface(QWidget *parent) override
    {
        auto *surface = new FrameSurface(parent);
        m_surface = surface;
        m_player.setVideoSink(surface->sink());
        return surface;
    }

private:
    engines::MediaEvents *m_events;
    QMediaPlayer m_player;
    QAudioOutput m_audio;
    QPointer<FrameSurface> m_surface;
    bool m_loadPending = false;
};

} // namespace

extern "C" Q_DECL_EXPORT engines::MediaPlayer *velora_media_engine_create(engines::MediaEvents *events)
{
    return new Player(events);
}
