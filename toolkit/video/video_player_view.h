// The player for one controller: a 16:9 picture with our own controls and settings menu.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class VideoController;

class VideoPlayerView : public QWidget
{
    Q_OBJECT
public:
    // `onFullScreen` runs after each toggle with whether full screen is now on.
    VideoPlayerView(VideoController *controller, std::function<void(bool)> onFullScreen = {},
                    QWidget *parent = nullptr);
    ~VideoPlayerView() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }
    QSize sizeHint() const override { return QSize(640, 360); }

    void setFullScreen(bool on);
    bool isFullScreen() const { return m_fullWindow != nullptr; }

    // Parts for tests and for the screens around the player.
    QToolButton *playButton() const { return m_play; }
    QToolButton *settingsButton() const { return m_settings; }
    QToolButton *fullScreenButton() const { return m_fullScreenButton; }
    QLabel *errorLabel() const { return m_error; }
    QMenu *settingsMenu() const { return m_menu; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void rebuildMenu();
    void updateTime();

    QPointer<VideoController> m_controller;
    std::function<void(bool)> m_onFullScreen;
    QWidget *m_frame = nullptr;   // surface and controls; moves into the full-screen window
    QWidget *m_surface = nullptr;
    QLabel *m_error = nullptr;
    QToolButton *m_play = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_time = nullptr;
    QToolButton *m_settings = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QMenu *m_menu = nullptr;
    QWidget *m_fullWindow = nullptr;
    bool m_dragging = false;
};
