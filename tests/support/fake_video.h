// Fakes of the video layer: a media backend and a stream extractor driven by the test.
#pragma once

#include "toolkit/video/stream_extractor.h"
#include "toolkit/video/video_backend.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class FakeVideoBackend : public VideoBackend
{
    Q_OBJECT
public:
    using VideoBackend::VideoBackend;
    ~FakeVideoBackend() override;

    void load(const QUrl &url) override { loads.append(url); }
    void play() override;
    void pause() override;
    void stop() override { stops++; setPlaying(false); }
    bool isPlaying() const override { return playing; }
    qint64 position() const override { return pos; }
    qint64 duration() const override { return dur; }
    void setPosition(qint64 ms) override { seeks.append(ms); pos = ms; emit positionChanged(ms); }
    void setPlaybackRate(double r) override { rate = r; }
    void setLooping(bool on) override { looping = on; }
    QWidget *createSurface(QWidget *parent) override;

    // Test side: finish the last load.
    void finishLoad() { emit loaded(); }
    void failLoad(const QString &message = QStringLiteral("fake failure")) { emit failed(message); }
    void advance(qint64 ms) { pos += ms; emit positionChanged(pos); }
    void setPlaying(bool on);

    QList<QUrl> loads;
    QList<qint64> seeks;
    int plays = 0;
    int stops = 0;
    bool playing = false;
    bool looping = true; // the controller must set it
    double rate = 0;
    qint64 pos = 0;
    qint64 dur = 4000;

    // The backends made since the factory was installed, newest last.
    static QList<QPointer<FakeVideoBackend>> &made();
    // Makes every new controller use a fake backend; restore() puts the real one back.
    static void install();
    static void restore();
};

class FakeStreamExtractor : public StreamExtractor
{
public:
    // Answers every extraction with these streams (after an event-loop turn), or fails when
    // `fail` is set; with `hold` set, answers only when release() is called.
    void extract(const QString &videoId, QObject *context, Done done) override;
    void release();

    QList<VideoStream> streams;
    bool fail = false;
    bool hold = false;
    QStringList requested;

    // Streams of every height in `heights`, all pointing at `url`.
    static QList<VideoStream> streamsAt(const QUrl &url, const QList<int> &heights);

private:
    struct Pending
    {
        QPointer<QObject> context;
        Done done;
    };
    QList<Pending> m_pending;
};

// Installs an extractor for the scope of a test.
class ScopedExtractor
{
public:
    explicit ScopedExtractor(StreamExtractor *e) { StreamExtractor::setCurrent(e); }
    ~ScopedExtractor() { StreamExtractor::setCurrent(nullptr); }
};
