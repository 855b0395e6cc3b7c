/*
 * Shows one controller's video in a frame that holds the picture, an error label and a control
 * bar. Buttons, slider and menu call the controller; its signals come back into refresh() for the
 * icons and the picture, or updateTime() for the slider and the clock. Full screen moves that same
 * frame into a separate top-level window and back again. A non-null m_fullWindow is what marks the
 * mode, so the order in which it is set and cleared matters.
 */
#include "toolkit/video/video_player_view.h"

#include "toolkit/video/video_controller.h"

#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStackedLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The submenu lists these in order; a current rate that is not among them leaves no entry ticked.
const double kSpeeds[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};

// Part seconds are dropped, not rounded: 59999 ms reads 0:59. Hours appear only from 3600 s on, so
// 3725000 ms reads 1:02:05.
QString clock(qint64 ms)
{
    const qint64 s = ms / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

enum class Glyph { Play, Pause, EnterFullScreen, ExitFullScreen };

// White glyphs that read on the dark bar whatever the desktop style is.
QIcon glyph(Glyph kind)
{
    // The pixmap is 48x48 real pixels, but with the ratio set the drawing below works in 24x24
    // units and stays sharp on dense screens.
    const qreal dpr = 2;
    QPixmap pm(QSize(24, 24) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap starts with undefined pixels, so it has to be cleared before drawing.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (kind) {
    case Glyph::Play:
        p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(20, 12), QPointF(7, 20)}));
        break;
    case Glyph::Pause:
        p.drawRoundedRect(QRectF(6, 4, 4, 16), 1, 1);
        p.drawRoundedRect(QRectF(14, 4, 4, 16), 1, 1);
        break;
    case Glyph::EnterFullScreen:
    case Glyph::ExitFullScreen: {
        QPen pen(Qt::white, 2.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const bool enter = kind == Glyph::EnterFullScreen;
        // one corner mark per corner, pointing out to enter and in to leave
        for (int cx : {0, 1})
            for (int cy : {0, 1}) {
                // Top left as an example: to enter, the mark runs (10,5), (5,5), (5,10), with its
                // angle on the outer corner. To leave, the angle moves in to (10,10) and the arms
                // flip, giving (5,10), (10,10), (10,5).
                const QPointF corner(cx ? 19 : 5, cy ? 19 : 5);
                const qreal sx = (cx ? -1 : 1) * (enter ? 1 : -1) * 5;
                const qreal sy = (cy ? -1 : 1) * (enter ? 1 : -1) * 5;
                const QPointF c = enter ? corner : corner + QPointF(cx ? -5 : 5, cy ? -5 : 5);
                p.drawPolyline(QPolygonF({c + QPointF(sx, 0), c, c + QPointF(0, sy)}));
            }
        break;
    }
    }
    return QIcon(pm);
}

QString speedLabel(double rate)
{
    // The default number format drops trailing zeros: 1.0 gives "1x" and 0.25 gives "0.25x".
    return QString::number(rate) + QLatin1Char('x');
}

} // namespace

VideoPlayerView::VideoPlayerView(VideoController *controller, std::function<void(bool)> onFullScreen, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_onFullScreen(std::move(onFullScreen))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("VideoPlayerView { background: black; }"));

    // No layout on the view itself: a layout would answer the height-for-width question instead of
    // the 16:9 rule below.
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("videoFrame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    // Set on the frame and not on the view, so the controls keep their look inside the full-screen
    // window. The transparent border reserves the room that the focus ring needs, so buttons do
    // not shift when focused.
    m_frame->setStyleSheet(QStringLiteral(
        "#videoFrame { background: black; }"
        "QToolButton { color: white; background: transparent; border: 2px solid transparent; border-radius: 4px;"
        " padding: 2px 4px; font-size: 13px; }"
        "QToolButton:hover { background: rgba(255,255,255,40); }"
        // The keyboard's place: the app's accent, as every other control rings it.
        "QToolButton:focus { border-color: #0098B8; }"
        "QLabel { color: white; }"
        "#videoBar { background: rgba(0,0,0,150); }"));

    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    auto *picture = new QWidget(m_frame);
    auto *stack = new QStackedLayout(picture);
    // Keeps both pages shown, one above the other; the default mode would hide the surface while
    // the label is in front.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_error = new QLabel(QStringLiteral("Error while playing video"), picture);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("color: white; font-size: 15px; background: black;"));
    stack->addWidget(m_error);
    // Without a controller there is no surface, and refresh() treats that case as an error and
    // shows the label.
    if (controller) {
        m_surface = controller->createSurface(picture);
        stack->addWidget(m_surface);
    }
    frameLayout->addWidget(picture, 1);

    auto *bar = new QWidget(m_frame);
    bar->setObjectName(QStringLiteral("videoBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 2, 6, 2);
    barLayout->setSpacing(6);

    m_play = new QToolButton(bar);
    m_play->setCursor(Qt::PointingHandCursor);
    barLayout->addWidget(m_play);

    m_slider = new QSlider(Qt::Horizontal, bar);
    // The slider cannot move until updateTime() learns a duration.
    m_slider->setRange(0, 0);
    barLayout->addWidget(m_slider, 1);

    m_time = new QLabel(bar);
    barLayout->addWidget(m_time);

    m_settings = new QToolButton(bar);
    m_settings->setText(QStringLiteral("Settings"));
    m_settings->setToolTip(QStringLiteral("Settings"));
    m_settings->setCursor(Qt::PointingHandCursor);
    m_settings->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(QStringLiteral("Settings"), m_settings);
    m_settings->setMenu(m_menu);
    barLayout->addWidget(m_settings);

    m_fullScreenButton = new QToolButton(bar);
    m_fullScreenButton->setCursor(Qt::PointingHandCursor);
    barLayout->addWidget(m_fullScreenButton);
    frameLayout->addWidget(bar);

    // The view does not own the controller. m_controller is a QPointer that turns null when the
    // controller is destroyed, so it is tested at the time of the click.
    connect(m_play, &QToolButton::clicked, this, [this] {
        if (!m_controller)
            return;
        if (m_controller->isPlaying())
            m_controller->pause();
        else
            m_controller->play();
    });
    connect(m_fullScreenButton, &QToolButton::clicked, this, [this] { setFullScreen(!isFullScreen()); });
    // While the handle is held, updateTime() leaves it alone, or playback would pull it away from
    // the user. The seek happens once, on release.
    connect(m_slider, &QSlider::sliderPressed, this, [this] { m_dragging = true; });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_dragging = false;
        if (m_controller)
            m_controller->seek(m_slider->value());
    });
    // Rebuilding at each opening picks up loop, speed and quality changes made since the last one.
    connect(m_menu, &QMenu::aboutToShow, this, &VideoPlayerView::rebuildMenu);

    if (controller) {
        connect(controller, &VideoController::stateChanged, this, &VideoPlayerView::refresh);
        connect(controller, &VideoController::errorChanged, this, &VideoPlayerView::refresh);
        connect(controller, &VideoController::playingChanged, this, &VideoPlayerView::refresh);
        connect(controller, &VideoController::qualityChanged, this, &VideoPlayerView::refresh);
        connect(controller, &VideoController::positionChanged, this, &VideoPlayerView::updateTime);
        connect(controller, &VideoController::durationChanged, this, &VideoPlayerView::updateTime);
        // Full screen can also be switched from the controller. setFullScreen() reports back to
        // the controller, and this test ends the round trip because the mode already matches by
        // then.
        connect(controller, &VideoController::fullScreenChanged, this, [this](bool on) {
            if (on != isFullScreen())
                setFullScreen(on);
        });
    }
    rebuildMenu();
    refresh();
    updateTime();
}

VideoPlayerView::~VideoPlayerView()
{
    // The frame may live in the full-screen window; it dies with this view either way.
    if (m_fullWindow) {
        // In full screen the frame is the window's child. It is detached first, since deleting the
        // window would delete it too and the second delete would then hit a dead object.
        m_frame->setParent(nullptr);
        delete m_fullWindow;
        delete m_frame;
    }
}

void VideoPlayerView::refresh()
{
    const bool ready = m_controller && m_controller->state() == VideoController::State::Ready;
    const bool error = !m_controller || m_controller->hasError();
    auto *stack = static_cast<QStackedLayout *>(m_error->parentWidget()->layout());
    // The cast gives both branches one pointer type.
    stack->setCurrentWidget(error || !m_surface ? static_cast<QWidget *>(m_error) : m_surface);
    // With all pages shown, changing the current one only raises it, so the label is hidden
    // separately.
    m_error->setVisible(error);
    const bool playing = m_controller && m_controller->isPlaying();
    m_play->setIcon(glyph(playing ? Glyph::Pause : Glyph::Play));
    // Play and seek wait for a ready video; settings and full screen stay usable meanwhile.
    m_play->setEnabled(ready && !error);
    m_slider->setEnabled(ready && !error);
    m_fullScreenButton->setIcon(glyph(isFullScreen() ? Glyph::ExitFullScreen : Glyph::EnterFullScreen));
}

void VideoPlayerView::updateTime()
{
    const qint64 duration = m_controller ? m_controller->duration() : 0;
    const qint64 position = m_controller ? m_controller->position() : 0;
    // The maximum goes first because setValue() clamps to the range: with the maximum still 0, a
    // position of 5000 would become 0.
    m_slider->setMaximum(int(duration));
    if (!m_dragging)
        m_slider->setValue(int(position));
    m_time->setText(clock(position) + QStringLiteral(" / ") + clock(duration));
}

void VideoPlayerView::rebuildMenu()
{
    m_menu->clear();
    if (!m_controller)
        return;

    QMenu *loop = m_menu->addMenu(QStringLiteral("Loop Video"));
    auto *loopGroup = new QActionGroup(loop);
    // An action group is exclusive by default, so one of the two is ticked at a time.
    for (bool on : {true, false}) {
        QAction *a = loop->addAction(on ? QStringLiteral("on") : QStringLiteral("off"));
        a->setCheckable(true);
        a->setChecked(m_controller->isLooping() == on);
        loopGroup->addAction(a);
        // Only the user's choice emits triggered, not setChecked(), so filling the menu changes no
        // setting. The value is captured by copy because the loop variable is gone by then.
        connect(a, &QAction::triggered, this, [this, on] {
            if (m_controller)
                m_controller->setLooping(on);
        });
    }

    QMenu *speed = m_menu->addMenu(QStringLiteral("Playback speed"));
    auto *speedGroup = new QActionGroup(speed);
    for (double rate : kSpeeds) {
        QAction *a = speed->addAction(speedLabel(rate));
        a->setCheckable(true);
        // Compared with a tolerance, since rates are doubles.
        a->setChecked(qFuzzyCompare(m_controller->playbackRate(), rate));
        speedGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, rate] {
            if (m_controller)
                m_controller->setPlaybackRate(rate);
        });
    }

    QMenu *quality = m_menu->addMenu(QStringLiteral("Quality"));
    auto *qualityGroup = new QActionGroup(quality);
    for (int height : m_controller->qualities()) {
        QAction *a = quality->addAction(qualityLabel(height));
        a->setCheckable(true);
        // quality() is -1 until a stream is chosen, which leaves all entries unticked.
        a->setChecked(m_controller->quality() == height);
        qualityGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, height] {
            if (m_controller)
                m_controller->setQuality(height);
        });
    }
    // Greyed out while no streams are known.
    quality->setEnabled(!quality->isEmpty());
}

void VideoPlayerView::setFullScreen(bool on)
{
    if (on == isFullScreen())
        return;
    if (on) {
        // Has no parent, so it is a window of its own and the destructor has to delete it.
        m_fullWindow = new QWidget(nullptr, Qt::Window);
        m_fullWindow->setAttribute(Qt::WA_StyledBackground);
        m_fullWindow->setStyleSheet(QStringLiteral("background: black;"));
        m_fullWindow->setWindowTitle(window()->windowTitle());
        auto *layout = new QVBoxLayout(m_fullWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the frame to this layout also takes it away from the view.
        layout->addWidget(m_frame);
        m_fullWindow->installEventFilter(this);
        m_fullWindow->showFullScreen();
        // A change of parent hides a widget, so it is shown again.
        m_frame->show();
    } else {
        QWidget *window = m_fullWindow;
        // Cleared first, so that isFullScreen() is already false for whatever the steps below
        // trigger.
        m_fullWindow = nullptr;
        window->removeEventFilter(this);
        // The frame must leave the window before the window is deleted, or it would go with it.
        // The view has no layout, so its geometry is set by hand.
        m_frame->setParent(this);
        m_frame->setGeometry(rect());
        m_frame->show();
        window->hide();
        // This can run from eventFilter() while the window is still handling its own key or close
        // event, so deletion waits for the event loop.
        window->deleteLater();
    }
    // The controller and the callback are told last, when the frame is in place and isFullScreen()
    // gives the new answer.
    refresh();
    if (m_controller)
        m_controller->setFullScreen(on);
    if (m_onFullScreen)
        m_onFullScreen(on);
}

void VideoPlayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // In full screen the window's layout sizes the frame instead.
    if (!m_fullWindow)
        m_frame->setGeometry(rect());
}

bool VideoPlayerView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fullWindow) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            setFullScreen(false);
            return true;
        }
        // Closing the window means leaving full screen. The event is ignored and swallowed because
        // setFullScreen() has already hidden the window and scheduled its deletion.
        if (event->type() == QEvent::Close) {
            setFullScreen(false);
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
