// The media engine under a video controller: Qt Multimedia, or a fake in tests.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QWidget;

class VideoBackend : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts loading `url`; ends in loaded() or failed().
    virtual void load(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Stops for good: the source, the pipeline behind it and the frame shown go.
    virtual void release() { stop(); }
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0; // ms
    virtual qint64 duration() const = 0; // ms, 0 while unknown
    virtual void setPosition(qint64 ms) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual void setLooping(bool on) = 0;
    // The widget that shows the picture; the backend draws into the last one made.
    virtual QWidget *createSurface(QWidget *parent) = 0;

    // The backend new controllers get: Qt Multimedia unless a test installed a factory.
    static std::unique_ptr<VideoBackend> create();
    static void setFactory(std::function<std::unique_ptr<VideoBackend>()> factory);

signals:
    void loaded();
    void failed(const QString &message);
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void playingChanged(bool playing);
    void ended();
};

// Qt Multimedia (GStreamer on Linux) through the media engine module, loaded with the first
// player; without the module every load fails with a message.
class MultimediaVideoBackend : public VideoBackend
{
    Q_OBJECT
public:
    explicit MultimediaVideoBackend(QObject *parent = nullptr);
    ~MultimediaVideoBackend() override;

    void load(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    void release() override;
    bool isPlaying() const override;
    qint64 position() const override;
    qint64 duration() const override;
    void setPosition(qint64 ms) override;
    void setPlaybackRate(double rate) override;
    void setLooping(bool on) override;
    QWidget *createSurface(QWidget *parent) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
