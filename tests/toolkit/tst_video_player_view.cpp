/*
 * Tests the player view's buttons, menus, error label, full screen window and size through real
 * widgets, with the fake backend standing behind a real VideoController. makeController() brings a
 * controller to either the ready or the failed state, then a view is put on it and driven by
 * clicks, keys and menu actions. Results are read from both ends: what the view shows and what
 * reached the controller or backend. The extractor is filled once for all tests, so a test that
 * changed it would affect those after it.
 */
#include "support/test_main.h"

#include "support/fake_video.h"
#include "support/ring_pixels.h"
#include "toolkit/video/video_controller.h"
#include "toolkit/video/video_player_view.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Matches only entries that carry a submenu and gives null if none has this title. texts() and
// action() use their menu unchecked, so the title must exist.
QMenu *submenu(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

QStringList texts(QMenu *menu)
{
    QStringList list;
    for (QAction *a : menu->actions())
        list.append(a->text());
    return list;
}

QAction *action(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}


} // namespace

class VideoPlayerViewTest : public QObject
{
    Q_OBJECT

    FakeStreamExtractor m_extractor;

    // Follows the newest controller: in errorShowsOnlyWhenPlaybackFails() it means the backend of
    // good until bad is made, and that of bad afterwards.
    FakeVideoBackend *backend() { return FakeVideoBackend::made().value(FakeVideoBackend::made().size() - 1); }

    // A controller prepared to the point the test asks for.
    VideoController *makeController(QObject *parent, bool ready)
    {
        // The controller belongs to parent, so tests never delete it. If no load shows up in time
        // it is returned unsettled, and the caller's own checks then fail.
        auto *c = new VideoController(QStringLiteral("abc"), VideoOptions{}, parent);
        c->prepare({});
        if (!QTest::qWaitFor([&] { return !backend()->loads.isEmpty(); }))
            return c;
        if (ready)
            backend()->finishLoad();
        else
            backend()->failLoad();
        return c;
    }

private slots:
    void initTestCase()
    {
        FakeVideoBackend::install();
        StreamExtractor::setCurrent(&m_extractor);
        m_extractor.streams = FakeStreamExtractor::streamsAt(QUrl("https://media.test/c.webm"), {360, 720, 1080});
    }
    void cleanupTestCase()
    {
        StreamExtractor::setCurrent(nullptr);
        FakeVideoBackend::restore();
    }

    void settingsMenuOffersLoopSpeedAndQuality()
    {
        QWidget host;
        VideoController *c = makeController(&host, true);
        VideoPlayerView view(c, {}, &host);
        QCOMPARE(view.settingsButton()->text(), QStringLiteral("Settings"));
        // Emitting the signal by hand fills the menu without opening a popup.
        emit view.settingsMenu()->aboutToShow();
        QMenu *menu = view.settingsMenu();
        QCOMPARE(texts(menu), (QStringList{"Loop Video", "Playback speed", "Quality"}));

        QMenu *loop = submenu(menu, "Loop Video");
        QCOMPARE(texts(loop), (QStringList{"on", "off"}));
        QVERIFY(action(loop, "off")->isChecked());
        action(loop, "on")->trigger();
        // Checked on the controller and on the backend, since the menu action has to pass through
        // the first to reach the second.
        QVERIFY(c->isLooping());
        QVERIFY(backend()->looping);

        QMenu *speed = submenu(menu, "Playback speed");
        QVERIFY(action(speed, "1x")->isChecked());
        action(speed, "1.5x")->trigger();
        QCOMPARE(backend()->rate, 1.5);

        QMenu *quality = submenu(menu, "Quality");
        QCOMPARE(texts(quality), (QStringList{"1080p", "720p", "360p"}));
        QVERIFY(action(quality, "1080p")->isChecked());
        action(quality, "720p")->trigger();
        // The new quality is reported at once; the load it causes has not been finished here.
        QCOMPARE(c->quality(), 720);

        // the menu shows the new state the next time it opens
        emit menu->aboutToShow();
        // The submenus are looked up again because refilling the menu may have replaced the ones
        // held in loop and quality.
        QVERIFY(action(submenu(menu, "Loop Video"), "on")->isChecked());
        QVERIFY(action(submenu(menu, "Quality"), "720p")->isChecked());
    }

    void errorShowsOnlyWhenPlaybackFails()
    {
        QWidget host;
        host.resize(640, 360);
        auto *layout = new QVBoxLayout(&host);
        VideoController *good = makeController(&host, true);
        auto *view = new VideoPlayerView(good, {}, &host);
        layout->addWidget(view);
        host.show();
        QCOMPARE(view->errorLabel()->text(), QStringLiteral("Error while playing video"));
        // isVisibleTo() asks whether the label is hidden within the view, whatever the state of
        // the window around it.
        QVERIFY(!view->errorLabel()->isVisibleTo(view));
        QVERIFY(view->playButton()->isEnabled());

        backend()->failLoad(QStringLiteral("stream broke"));
        QVERIFY(view->errorLabel()->isVisibleTo(view));
        QVERIFY(!view->playButton()->isEnabled());

        // This controller has already failed before its view exists, so the view must read the
        // error when it is built and cannot wait for a signal.
        VideoController *bad = makeController(&host, false);
        // On the stack although host is its parent: declared after host, it is destroyed first and
        // leaves the child list before host deletes what remains there.
        VideoPlayerView failed(bad, {}, &host);
        layout->addWidget(&failed);
        QVERIFY(failed.errorLabel()->isVisibleTo(&failed));
    }

    // The controller starts playing by itself once ready, so the first click pauses and the second
    // resumes.
    void playButtonPausesAndResumes()
    {
        QWidget host;
        VideoController *c = makeController(&host, true);
        VideoPlayerView view(c, {}, &host);
        QVERIFY(backend()->playing);
        view.playButton()->click();
        QVERIFY(!backend()->playing);
        view.playButton()->click();
        QVERIFY(backend()->playing);
    }

    void fullScreenToggleReportsEachChange()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        VideoController *c = makeController(&host, true);
        QList<bool> reported;
        auto *view = new VideoPlayerView(c, [&](bool on) { reported.append(on); }, &host);
        layout->addWidget(view);
        host.show();

        view->fullScreenButton()->click();
        QCOMPARE(reported, QList<bool>{true});
        QVERIFY(c->isFullScreen());
        // The window around the button tells where the view currently lives: its own window while
        // full screen, host again after Escape.
        QWidget *full = view->fullScreenButton()->window();
        QVERIFY(full != &host);
        QVERIFY(full->isFullScreen());

        QTest::keyClick(full, Qt::Key_Escape);
        QCOMPARE(reported, (QList<bool>{true, false}));
        QCOMPARE(view->fullScreenButton()->window(), &host);
        QVERIFY(!c->isFullScreen());

        // the view may die while full screen; the window goes with it
        view->fullScreenButton()->click();
        // QPointer turns null when its object is destroyed, which lets the test see that the
        // window went along with the view.
        QPointer<QWidget> window = view->fullScreenButton()->window();
        delete view;
        QVERIFY(!window);
    }

    void theControlsShowARingWhileTheKeyboardIsOnThem()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        VideoController *c = makeController(&host, true);
        auto *view = new VideoPlayerView(c, {}, &host);
        layout->addWidget(view);
        host.resize(640, 420);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The button's rectangle in host coordinates, widened by 3 pixels on each side so that a
        // ring drawn just outside the button is counted too.
        const auto area = [&](QToolButton *b) { return QRect(b->mapTo(&host, QPoint(0, 0)), b->size()).adjusted(-3, -3, 3, 3); };
        for (QToolButton *button : {view->playButton(), view->settingsButton(), view->fullScreenButton()}) {
            // Takes the focus off the button of the previous round, so the count before tabbing
            // starts from zero.
            host.setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            QCOMPARE(ring_pixels::count(host.grab(area(button)).toImage()), 0);
            // Real Tab keys go to the window, so the focus moves along the actual tab order; eight
            // presses is the limit for reaching a button.
            for (int i = 0; i < 8 && !button->hasFocus(); ++i)
                QTest::keyClick(host.windowHandle(), Qt::Key_Tab);
            QVERIFY2(button->hasFocus(), qPrintable(button->text()));
            QCoreApplication::processEvents();
            // A one-pixel ring around a button of width w and height h has roughly 2(w + h)
            // pixels, so more than 2h means more than its two upright sides.
            QVERIFY2(ring_pixels::count(host.grab(area(button)).toImage()) > 2 * button->height(), qPrintable(button->text()));
        }
    }

    void keepsSixteenByNine()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // Without margins the view gets the full 800 pixels of width, and 800 * 9 / 16 gives the
        // 450 expected below; the stretch takes the height left over.
        layout->setContentsMargins(0, 0, 0, 0);
        VideoController *c = makeController(&host, true);
        auto *view = new VideoPlayerView(c, {}, &host);
        layout->addWidget(view);
        layout->addStretch();
        host.resize(800, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(view->width(), 800);
        QCOMPARE(view->height(), 450);
    }
};

VELORA_TEST_MAIN(VideoPlayerViewTest)
#include "tst_video_player_view.moc"
