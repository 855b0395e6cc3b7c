// The in-app player of a video-platform video, with our own controls.
#pragma once

#include "src/classes/library_records.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class VideoController;
class VideoPlayerView;

class VeloraNetworkPlayer : public QWidget
{
    Q_OBJECT
public:
    // `onPrepared` runs once when preparation ends, whether it succeeded or failed.
    VeloraNetworkPlayer(const OsvVideo &video, std::function<void()> onPrepared, QWidget *parent = nullptr);
    ~VeloraNetworkPlayer() override;

    VideoController *controller() const { return m_controller; }
    VideoPlayerView *playerView() const { return m_view; }

private:
    void build();
    void onFullScreen(bool on);

    OsvVideo m_video;
    std::function<void()> m_onPrepared;
    VideoController *m_controller = nullptr;
    VideoPlayerView *m_view = nullptr;
};
