// Plays one video-platform video: extraction, quality choice, preparation and playback state.
#pragma once

#include "toolkit/video/video_stream.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class VideoBackend;
class QWidget;

struct VideoOptions
{
    bool autoPlay = true;       // start as soon as the video is ready
    bool loop = false;
    bool keepScreenAwake = true;
    QList<int> qualityPriority{1080, 720, 360};
};

class VideoController : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Preparing, Ready, Failed, Disposed };

    // The video is the platform's `videoId`; its streams come from StreamExtractor::current().
    VideoController(const QString &videoId, const VideoOptions &options, QObject *parent = nullptr);
    ~VideoController() override;

    // Extracts the streams, picks the quality and loads it. `done` runs once, with true when the
    // video is ready to play and false when preparation failed; never after dispose().
    void prepare(std::function<void(bool ok)> done);
    void dispose();

    QString videoId() const { return m_videoId; }
    const VideoOptions &options() const { return m_options; }
    State state() const { return m_state; }
    // Preparation failed or playback broke off.
    bool hasError() const { return m_hasError; }

    QList<int> qualities() const { return offeredQualities(m_streams); }
    int quality() const; // height of the stream playing, -1 before one is chosen
    void setQuality(int height);

    bool isLooping() const { return m_looping; }
    void setLooping(bool on);
    double playbackRate() const { return m_rate; }
    void setPlaybackRate(double rate);

    bool isPlaying() const;
    void play();
    void pause();
    qint64 position() const;
    qint64 duration() const;
    void seek(qint64 ms);

    bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool on);

    // The picture of this video, for the player view.
    QWidget *createSurface(QWidget *parent);
    VideoBackend *backend() const { return m_backend.get(); }

signals:
    void stateChanged();
    void errorChanged();
    void qualityChanged();
    void settingsChanged(); // loop or speed
    void playingChanged(bool playing);
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void fullScreenChanged(bool on);

private:
    void loadStream(int index);
    void onLoaded();
    void onFailed(const QString &message);
    void finishPreparation(bool ok);
    void setState(State state);

    QString m_videoId;
    VideoOptions m_options;
    std::unique_ptr<VideoBackend> m_backend;
    State m_state = State::Idle;
    bool m_hasError = false;
    QList<VideoStream> m_streams;
    int m_streamIndex = -1;
    QUrl m_published;
    bool m_looping = false;
    double m_rate = 1.0;
    bool m_fullScreen = false;
    // a quality switch resumes where the old stream was
    bool m_switching = false;
    qint64 m_resumeAt = 0;
    bool m_resumePlaying = false;
    QList<std::function<void(bool)>> m_waiting;
};
