/*
 * Takes one video from its id to playback. prepare() asks the current extractor for streams, picks
 * one by quality priority, and loadStream() publishes it on the relay and gives the loopback
 * address to the backend. The backend's loaded() or failed() then settles the preparation and the
 * waiting callbacks are told. setQuality() goes through loadStream() again with m_switching set,
 * which is how onLoaded() tells a change of stream from the first load.
 */
#include "toolkit/video/video_controller.h"

#include "toolkit/screen_services.h"
#include "toolkit/video/stream_extractor.h"
#include "toolkit/video/stream_relay.h"
#include "toolkit/video/video_backend.h"

#include <QTimer>
#include <QtDebug>

VideoController::VideoController(const QString &videoId, const VideoOptions &options, QObject *parent)
    : QObject(parent), m_videoId(videoId), m_options(options), m_backend(VideoBackend::create()),
      m_looping(options.loop)
{
    m_backend->setLooping(m_looping);
    connect(m_backend.get(), &VideoBackend::loaded, this, &VideoController::onLoaded);
    connect(m_backend.get(), &VideoBackend::failed, this, &VideoController::onFailed);
    connect(m_backend.get(), &VideoBackend::positionChanged, this, &VideoController::positionChanged);
    connect(m_backend.get(), &VideoBackend::durationChanged, this, &VideoController::durationChanged);
    connect(m_backend.get(), &VideoBackend::playingChanged, this, [this](bool playing) {
        // Follows what the backend reports rather than calls to play() and pause(), so the screen
        // is let go whenever the backend says playing stopped.
        if (m_options.keepScreenAwake)
            screen::setKeepAwake(playing);
        emit playingChanged(playing);
    });
}

VideoController::~VideoController() { dispose(); }

void VideoController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

// Calls made during preparation share one extraction, and later calls get the stored outcome, so a
// failed preparation is not tried again. After dispose() `done` is not called.
void VideoController::prepare(std::function<void(bool ok)> done)
{
    if (m_state == State::Disposed)
        return;
    if (m_state == State::Ready || m_state == State::Failed) {
        const bool ok = m_state == State::Ready;
        // Answered from the event loop, never inside the caller's own prepare() call. dispose()
        // may come in between, so the state is checked again.
        QTimer::singleShot(0, this, [this, done, ok] {
            if (m_state != State::Disposed && done)
                done(ok);
        });
        return;
    }
    if (done)
        m_waiting.append(std::move(done));
    if (m_state == State::Preparing)
        return;
    setState(State::Preparing);
    StreamExtractor::current()->extract(m_videoId, this, [this](const ExtractionResult &r) {
        // dispose() may have run while the extractor was working.
        if (m_state != State::Preparing)
            return;
        if (!r.ok) {
            finishPreparation(false);
            return;
        }
        m_streams = r.streams;
        loadStream(chooseStream(m_streams, m_options.qualityPriority));
    });
}

void VideoController::loadStream(int index)
{
    const VideoStream &stream = m_streams.at(index);
    const QUrl previous = m_published;
    m_published = StreamRelay::instance().publish(stream.url, stream.headers);
    if (!previous.isEmpty())
        StreamRelay::instance().withdraw(previous);
    // Set before the signal, so that listeners asking quality() get the new height.
    m_streamIndex = index;
    emit qualityChanged();
    // Ends the preparation during a first load; during a quality switch it raises the error flag
    // instead.
    if (!m_published.isValid()) {
        onFailed(QStringLiteral("no relay for the stream"));
        return;
    }
    m_backend->load(m_published);
}

void VideoController::onLoaded()
{
    // Applied after each load, so a rate chosen earlier also holds for the new source.
    m_backend->setPlaybackRate(m_rate);
    // The state is already Ready and the callbacks were told, so only the playback is restored: a
    // switch at 42000 ms while paused seeks there and stays paused. Position 0 needs no seek.
    if (m_switching) {
        m_switching = false;
        if (m_resumeAt > 0)
            m_backend->setPosition(m_resumeAt);
        if (m_resumePlaying)
            m_backend->play();
        return;
    }
    if (m_state != State::Preparing)
        return;
    if (m_options.autoPlay)
        m_backend->play();
    finishPreparation(true);
}

void VideoController::onFailed(const QString &message)
{
    if (m_state == State::Disposed)
        return;
    qWarning().noquote() << "video playback failed:" << message;
    // Otherwise a later loaded() would be taken for the end of this switch.
    m_switching = false;
    if (m_state == State::Preparing) {
        finishPreparation(false);
        return;
    }
    // The state stays Ready, so setQuality() can still try another stream and clear the error.
    if (!m_hasError) {
        m_hasError = true;
        emit errorChanged();
    }
}

void VideoController::finishPreparation(bool ok)
{
    if (!ok && !m_hasError) {
        m_hasError = true;
        emit errorChanged();
    }
    setState(ok ? State::Ready : State::Failed);
    // Emptied before the callbacks run: one that calls prepare() or dispose() changes m_waiting,
    // not the list being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto &done : waiting) {
        if (m_state == State::Disposed)
            break;
        done(ok);
    }
}

void VideoController::dispose()
{
    if (m_state == State::Disposed)
        return;
    m_waiting.clear();
    setState(State::Disposed);
    // Keeps the backend's last signals away from the controller. playingChanged(false) no longer
    // arrives either, which is why the screen is released by hand below.
    m_backend->disconnect(this);
    m_backend->release();
    if (m_options.keepScreenAwake)
        screen::setKeepAwake(false);
    if (!m_published.isEmpty())
        StreamRelay::instance().withdraw(m_published);
    m_published.clear();
}

int VideoController::quality() const
{
    return m_streamIndex >= 0 ? m_streams.at(m_streamIndex).height : -1;
}

void VideoController::setQuality(int height)
{
    // Asking for the current height does nothing, even after an error.
    if (m_state != State::Ready || height == quality())
        return;
    const int index = streamOfHeight(m_streams, height);
    if (index < 0)
        return;
    m_switching = true;
    // Read before loadStream() replaces the source these values describe.
    m_resumeAt = m_backend->position();
    m_resumePlaying = m_backend->isPlaying();
    if (m_hasError) {
        m_hasError = false;
        emit errorChanged();
    }
    loadStream(index);
}

void VideoController::setLooping(bool on)
{
    if (m_looping == on)
        return;
    m_looping = on;
    m_backend->setLooping(on);
    emit settingsChanged();
}

void VideoController::setPlaybackRate(double rate)
{
    // The comparison is relative, so 1.0 and 1.0000000000001 count as the same rate.
    if (qFuzzyCompare(m_rate, rate))
        return;
    m_rate = rate;
    m_backend->setPlaybackRate(rate);
    emit settingsChanged();
}

bool VideoController::isPlaying() const { return m_backend->isPlaying(); }

void VideoController::play()
{
    // After a playback error this does nothing until setQuality() moves to another stream.
    if (m_state == State::Ready && !m_hasError)
        m_backend->play();
}

void VideoController::pause()
{
    if (m_state == State::Ready)
        m_backend->pause();
}

qint64 VideoController::position() const { return m_backend->position(); }
qint64 VideoController::duration() const { return m_backend->duration(); }

void VideoController::seek(qint64 ms)
{
    // A seek before Ready is dropped, not remembered.
    if (m_state == State::Ready)
        m_backend->setPosition(ms);
}

void VideoController::setFullScreen(bool on)
{
    if (m_fullScreen == on || m_state == State::Disposed)
        return;
    // Only the flag is kept here; changing the display is left to whoever listens to the signal.
    m_fullScreen = on;
    emit fullScreenChanged(on);
}

QWidget *VideoController::createSurface(QWidget *parent) { return m_backend->createSurface(parent); }
