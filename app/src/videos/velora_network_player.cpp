/*
 * Plays one video and steers the screen orientation around it: landscape in full screen, portrait
 * on leaving it, and both portrait directions when the player is destroyed. The controller must
 * exist before build(), which hands it to the view.
 */
#include "src/videos/velora_network_player.h"

#include "toolkit/screen_services.h"
#include "toolkit/video/video_controller.h"
#include "toolkit/video/video_player_view.h"

#include <QVBoxLayout>

VeloraNetworkPlayer::VeloraNetworkPlayer(const OsvVideo &video, std::function<void()> onPrepared, QWidget *parent)
    : QWidget(parent), m_video(video), m_onPrepared(std::move(onPrepared))
{
    VideoOptions options;
    options.autoPlay = true;
    options.loop = false;
    options.keepScreenAwake = true;
    options.qualityPriority = {1080, 720, 360};
    m_controller = new VideoController(m_video.youtube.value_or(QString()), options, this);
    m_controller->prepare([this](bool) {
        if (m_onPrepared)
            m_onPrepared();
    });
    build();
}

VeloraNetworkPlayer::~VeloraNetworkPlayer()
{
    // Child objects are deleted after this body, so the controller is still valid here.
    m_controller->dispose();
    screen::setPreferredOrientations({screen::Orientation::PortraitUp, screen::Orientation::PortraitDown});
}

void VeloraNetworkPlayer::build()
{
    // A QWidget subclass needs this attribute to paint a style sheet background. The name selector
    // keeps the colour off the children.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("networkPlayer"));
    setStyleSheet(QStringLiteral("#networkPlayer { background: rgba(0, 0, 0, 222); }"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the view.
    layout->addStretch(1);
    m_view = new VideoPlayerView(m_controller, [this](bool on) { onFullScreen(on); }, this);
    layout->addWidget(m_view);
    layout->addStretch(1);
}

void VeloraNetworkPlayer::onFullScreen(bool on)
{
    screen::setPreferredOrientations({on ? screen::Orientation::LandscapeLeft : screen::Orientation::PortraitUp});
    update();
}
