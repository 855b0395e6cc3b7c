#include "support/test_main.h"

#include "src/shared/full_screen_page.h"
#include "src/shared/theme.h"

#include <QLabel>
#include <QToolButton>

namespace {

// Pixels of the accent ring (0x0098B8) in `image`.
int ringPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += qAbs(c.red() - 0x00) < 40 && qAbs(c.green() - 0x98) < 40 && qAbs(c.blue() - 0xB8) < 40;
        }
    return n;
}

} // namespace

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
        const auto areaOf = [&page](QWidget *w) {
            return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()).adjusted(-3, -3, 3, 3) & page.rect();
        };
        page.setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(ringPixels(page.grab(areaOf(page.viewer())).toImage()), 0);
        QCOMPARE(ringPixels(page.grab(areaOf(page.closeButton())).toImage()), 0);

        QList<QWidget *> reached;
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(page.windowHandle(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY(now);
            reached << now;
            QCoreApplication::processEvents();
            QVERIFY2(ringPixels(page.grab(areaOf(now)).toImage()) > 2 * now->height(), now->metaObject()->className());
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
