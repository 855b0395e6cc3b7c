/*
 * Puts the backend interface on top of a media engine that is looked up at run time. create()
 * returns what an installed factory makes, or else a MultimediaVideoBackend, whose Private holds
 * the engine's player and turns its callbacks into the backend's signals. Calls go the other way,
 * from each override to the player. If the engine cannot be resolved the player stays null:
 * controls do nothing, queries return false or 0, and load() reports the reason.
 */
#include "toolkit/video/video_backend.h"

#include "toolkit/engines/engine_api.h"

#include <QPalette>
#include <QWidget>

namespace {
std::function<std::unique_ptr<VideoBackend>()> &factory()
{
    // A static inside the function exists by the time of its first use, whatever order other
    // static objects are built in.
    static std::function<std::unique_ptr<VideoBackend>()> f;
    return f;
}
} // namespace

std::unique_ptr<VideoBackend> VideoBackend::create()
{
    // Installing an empty function brings the default backend back.
    if (factory())
        return factory()();
    return std::make_unique<MultimediaVideoBackend>();
}

void VideoBackend::setFactory(std::function<std::unique_ptr<VideoBackend>()> f) { factory() = std::move(f); }

// Forwards to the media engine module, which is loaded when the first player is made.
class MultimediaVideoBackend::Private : public engines::MediaEvents
{
public:
    explicit Private(MultimediaVideoBackend *q) : q(q)
    {
        QString error;
        // The player reports to this object, so it must not outlive it. On failure the reason is
        // stored, because nobody can be connected to failed() during construction.
        if (auto create = reinterpret_cast<engines::MediaCreate>(engines::resolve(engines::kMediaModule, engines::kMediaCreate, &error)))
            player.reset(create(this));
        else
            missing = QStringLiteral("Видеопроигрыватель недоступен: ") + error;
    }
    void loaded() override { emit q->loaded(); }
    void failed(const QString &message) override { emit q->failed(message); }
    void positionChanged(qint64 ms) override { emit q->positionChanged(ms); }
    void durationChanged(qint64 ms) override { emit q->durationChanged(ms); }
    void playingChanged(bool playing) override { emit q->playingChanged(playing); }
    void ended() override { emit q->ended(); }

    MultimediaVideoBackend *q;
    std::unique_ptr<engines::MediaPlayer> player;
    QString missing;
};

MultimediaVideoBackend::MultimediaVideoBackend(QObject *parent) : VideoBackend(parent), d(new Private(this)) {}

// The player goes first, so that a callback made while it shuts down still finds Private and this
// class's signals in place.
MultimediaVideoBackend::~MultimediaVideoBackend() { d->player.reset(); }

void MultimediaVideoBackend::load(const QUrl &url)
{
    if (d->player) {
        d->player->load(url);
        return;
    }
    // Without the engine every load fails, after the caller has connected.
    QMetaObject::invokeMethod(this, [this] { emit failed(d->missing); }, Qt::QueuedConnection);
}

void MultimediaVideoBackend::play()
{
    if (d->player)
        d->player->play();
}
void MultimediaVideoBackend::pause()
{
    if (d->player)
        d->player->pause();
}
void MultimediaVideoBackend::stop()
{
    if (d->player)
        d->player->stop();
}
void MultimediaVideoBackend::release()
{
    if (d->player)
        d->player->release();
}
bool MultimediaVideoBackend::isPlaying() const { return d->player && d->player->isPlaying(); }
qint64 MultimediaVideoBackend::position() const { return d->player ? d->player->position() : 0; }
qint64 MultimediaVideoBackend::duration() const { return d->player ? d->player->duration() : 0; }
void MultimediaVideoBackend::setPosition(qint64 ms)
{
    if (d->player)
        d->player->setPosition(ms);
}
void MultimediaVideoBackend::setPlaybackRate(double rate)
{
    if (d->player)
        d->player->setPlaybackRate(rate);
}
void MultimediaVideoBackend::setLooping(bool on)
{
    if (d->player)
        d->player->setLooping(on);
}

QWidget *MultimediaVideoBackend::createSurface(QWidget *parent)
{
    if (d->player)
        return d->player->createSurface(parent);
    // Callers still get a widget to lay out. A child widget does not paint its background by
    // itself, so the black needs autoFillBackground as well as the palette.
    auto *black = new QWidget(parent);
    black->setAutoFillBackground(true);
    QPalette palette = black->palette();
    palette.setColor(QPalette::Window, Qt::black);
    black->setPalette(palette);
    return black;
}
