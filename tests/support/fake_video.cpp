/*
 * Stands in for video playback and stream extraction without any media. install() makes the video
 * factory produce fakes and records them in made(), so a test can reach the backend its player
 * created; restore() undoes both. The extractor queues requests until release(), which comes by
 * itself in a later event-loop turn unless `hold` is set.
 */
#include "support/fake_video.h"

#include <QTimer>
#include <QWidget>

FakeVideoBackend::~FakeVideoBackend() = default;

void FakeVideoBackend::play()
{
    plays++;
    setPlaying(true);
}

void FakeVideoBackend::pause() { setPlaying(false); }

void FakeVideoBackend::setPlaying(bool on)
{
    // Repeated calls emit nothing, though play() still counts each one in `plays`.
    if (playing == on)
        return;
    playing = on;
    emit playingChanged(on);
}

QWidget *FakeVideoBackend::createSurface(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("fakeVideoSurface"));
    w->setStyleSheet(QStringLiteral("background: #202020;"));
    return w;
}

QList<QPointer<FakeVideoBackend>> &FakeVideoBackend::made()
{
    // Does not own the backends: an entry turns null once its backend is deleted.
    static QList<QPointer<FakeVideoBackend>> list;
    return list;
}

void FakeVideoBackend::install()
{
    made().clear();
    VideoBackend::setFactory([] {
        auto backend = std::make_unique<FakeVideoBackend>();
        made().append(backend.get());
        return std::unique_ptr<VideoBackend>(std::move(backend));
    });
}

void FakeVideoBackend::restore()
{
    VideoBackend::setFactory({});
    made().clear();
}

void FakeStreamExtractor::extract(const QString &videoId, QObject *context, Done done)
{
    requested.append(videoId);
    m_pending.append({context, std::move(done)});
    if (!hold)
        QTimer::singleShot(0, context, [this] { release(); });
}

void FakeStreamExtractor::release()
{
    // The queue is emptied first, so an extract() made inside a callback waits for another
    // release().
    const auto pending = std::exchange(m_pending, {});
    for (const Pending &p : pending) {
        if (!p.context)
            continue;
        ExtractionResult r;
        r.ok = !fail && !streams.isEmpty();
        if (r.ok)
            r.streams = streams;
        else
            r.error = QStringLiteral("fake extractor failure");
        p.done(r);
    }
}

QList<VideoStream> FakeStreamExtractor::streamsAt(const QUrl &url, const QList<int> &heights)
{
    QList<VideoStream> list;
    for (int h : heights) {
        VideoStream s;
        s.url = url;
        s.height = h;
        s.container = QStringLiteral("webm");
        list.append(s);
    }
    return list;
}
