// The engines that are loaded from the program's data/ folder on first use: Qt WebEngine for web
// pages and Qt Multimedia for the player. Start-up maps neither (nor Qt Quick, QML, GStreamer).
// Only plain interfaces over Qt's own types cross the module boundary, so no class of the
// toolkit exists twice.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace engines {

inline constexpr const char *kWebModule = "web_engine.so";
inline constexpr const char *kWebCreate = "velora_web_engine_create";
inline constexpr const char *kMediaModule = "media_engine.so";
inline constexpr const char *kMediaCreate = "velora_media_engine_create";

// Web pages only load http and https addresses.
inline bool webAllows(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

class WebEvents
{
public:
    virtual void pageLoadStarted() = 0;
    virtual void pageLoadFinished(bool ok) = 0;

protected:
    ~WebEvents() = default;
};

// A page view; widget() is a child of the parent it was made with, which owns it.
class WebPage
{
public:
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;

protected:
    ~WebPage() = default;
};
using WebCreate = WebPage *(*)(QWidget *parent, WebEvents *events);

class MediaEvents
{
public:
    virtual void loaded() = 0;
    virtual void failed(const QString &message) = 0;
    virtual void positionChanged(qint64 ms) = 0;
    virtual void durationChanged(qint64 ms) = 0;
    virtual void playingChanged(bool playing) = 0;
    virtual void ended() = 0;

protected:
    ~MediaEvents() = default;
};

// A media player; its owner deletes it, before `events` goes.
class MediaPlayer
{
public:
    virtual ~MediaPlayer() = default;
    virtual void load(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Stops and lets go of the source, its pipeline and the picture shown.
    virtual void release() = 0;
    virtual bool isPlaying() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual void setPlaybackRate(double rate) = 0;
    virtual void setLooping(bool on) = 0;
    // The widget the picture is painted in; the player draws into the last one made.
    virtual QWidget *createSurface(QWidget *parent) = 0;
};
using MediaCreate = MediaPlayer *(*)(MediaEvents *events);

// The module's function, loaded once from data/ beside the program; nullptr with `error` set when
// the module or the function is missing.
void *resolve(const char *module, const char *symbol, QString *error);

} // namespace engines
