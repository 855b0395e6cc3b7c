// Finds the playable streams of a video-platform video from its id.
#pragma once

#include "toolkit/video/video_stream.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

struct ExtractionResult
{
    bool ok = false;
    QString error; // for the console; the player shows its own error text
    QList<VideoStream> streams;
};

class StreamExtractor
{
public:
    using Done = std::function<void(const ExtractionResult &)>;

    virtual ~StreamExtractor() = default;
    // Calls `done` once on the UI thread, unless `context` is destroyed first.
    virtual void extract(const QString &videoId, QObject *context, Done done) = 0;

    // Ids are passed to a program: letters, digits, "-" and "_" only.
    static bool isValidVideoId(const QString &videoId);

    // The extractor players use: the yt-dlp one unless a test installed another (not owned).
    static StreamExtractor *current();
    static void setCurrent(StreamExtractor *extractor);
};

// Runs the yt-dlp program (settings::ytDlpPath()) on settings::videoShortLink() + id.
class YtDlpExtractor : public StreamExtractor
{
public:
    void extract(const QString &videoId, QObject *context, Done done) override;

    // The arguments for one address; the address is one argument and no shell is involved.
    static QStringList arguments(const QString &address);
    // The streams of the program's JSON report that the player can play: single-file
    // http(s) streams with picture and sound.
    static ExtractionResult parseReport(const QByteArray &json);

    static constexpr int timeoutMs = 60000;
};
