/*
 * Moves the keyboard round a full-screen page with Tab and Backtab clicks sent to its window,
 * reading the application's focus widget after each one. Whether a ring is drawn is judged from
 * pixels: the area of a widget is grabbed and its ring pixels counted. The shared theme is set to
 * light without animation first, so a grab shows the settled look.
 */
#include "support/test_main.h"
#include "support/ring_pixels.h"

#include "src/shared/full_screen_page.h"
#include "src/shared/theme.h"

#include <QLabel>
#include <QToolButton>

class FullScreenPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Theme::instance()->setAnimated(false);
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    // The viewer takes the keyboard for its keys; Tab goes on to the close button, and each
    // shows where the keyboard is.
    void tabReachesTheViewerAndTheCloseButtonAndEachShowsARing()
    {
        FullScreenPage page(new QLabel(QStringLiteral("картинка")));
        page.resize(600, 400);
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // Three pixels more on each side take in a ring drawn outside the widget; the cut keeps a
        // 600x400 viewer's 606x406 area within the page.
        const auto areaOf = [&page](QWidget *w) {
            return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()).adjusted(-3, -3, 3, 3) & page.rect();
        };
        page.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(ring_pixels::count(page.grab(areaOf(page.viewer())).toImage()), 0);
        QCOMPARE(ring_pixels::count(page.grab(areaOf(page.closeButton())).toImage()), 0);

        QList<QWidget *> reached;
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(page.windowHandle(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY(now);
            reached << now;
            QCoreApplication::processEvents();
            // The bound grows with the widget: one 40 pixels high needs more than 80 ring pixels.
            QVERIFY2(ring_pixels::count(page.grab(areaOf(now)).toImage()) > 2 * now->height(), now->metaObject()->className());
        }
        QCOMPARE(reached, (QList<QWidget *>{page.viewer(), page.closeButton()}));
        QTest::keyClick(page.windowHandle(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page.viewer());
        QTest::keyClick(page.windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page.closeButton());
        QTest::keyClick(page.windowHandle(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), page.viewer());
    }
};

VELORA_TEST_MAIN(FullScreenPageTest)
#include "tst_full_screen_page.moc"
