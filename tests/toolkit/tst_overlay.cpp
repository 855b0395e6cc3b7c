/*
 * Checks how dialogs, bottom sheets and snack bars are stacked, placed and closed over a window.
 * Overlay::of() gives the overlay for a widget; showing something on it returns a route, which
 * joins the list of routes until a tap, a key or a call closes it. Positions are compared as exact
 * rectangles, so the tests use bodies of known size and first wait for the route's animation to
 * end. Each test gets a new 1000x700 window, and deleting it takes its child widgets along.
 */
#include "support/test_main.h"
#include "toolkit/overlay.h"

#include <QLabel>
#include <QShortcut>
#include <QSignalSpy>

namespace {
// A fixed size keeps style and font out of the layout, so the expected rectangles can be worked
// out by hand.
QWidget *fixedBody(QSize size)
{
    auto *body = new QLabel(QStringLiteral("body"));
    body->setFixedSize(size);
    return body;
}
} // namespace

class OverlayTest : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;

private slots:
    void init()
    {
        m_window = new QWidget;
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup() { delete m_window; }

    void outsideTapFollowsTheBarrierPolicy_data()
    {
        QTest::addColumn<bool>("dismissible");
        QTest::newRow("dismissible") << true;
        QTest::newRow("not dismissible") << false;
    }

    void outsideTapFollowsTheBarrierPolicy()
    {
        QFETCH(bool, dismissible);
        OverlayRouteOptions options;
        options.barrierDismissible = dismissible;
        // Held in a QPointer because a closed route is destroyed later, outside the control of the
        // test.
        QPointer<OverlayRoute> route = Overlay::of(m_window)->showDialog(fixedBody({300, 200}), options);
        QSignalSpy closed(route.data(), &OverlayRoute::closed);
        // The body may still be moving during the animation, and the click below needs its final
        // place.
        QTRY_VERIFY(!route->isAnimating());
        // A tap on the body never closes; one on the barrier does only where allowed.
        QTest::mouseClick(route, Qt::LeftButton, {}, route->body()->geometry().center());
        QCOMPARE(closed.count(), 0);
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(5, 5));
        // The second tap outside falls on a route that the first may have closed already; closed
        // must still be reported once.
        QTest::mouseClick(route, Qt::LeftButton, {}, QPoint(995, 695));
        QCOMPARE(closed.count(), dismissible ? 1 : 0);
        QCOMPARE(Overlay::of(m_window)->routes().size(), dismissible ? 0 : 1);
    }

    void closingReportsTheResultOnce()
    {
        OverlayRoute *route = Overlay::of(m_window)->showDialog(fixedBody({100, 100}), {});
        QSignalSpy closed(route, &OverlayRoute::closed);
        route->close(QStringLiteral("ok"));
        // The first result stands: a later close() neither changes it nor emits closed again.
        route->close(QStringLiteral("again"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), QStringLiteral("ok"));
        // The route has left the list as soon as close() returns, so popTopRoute() finds nothing
        // and gives false.
        QVERIFY(Overlay::of(m_window)->routes().isEmpty());
        QVERIFY(!Overlay::of(m_window)->popTopRoute());
    }

    void dialogsAreAlignedInsideTheInsets()
    {
        OverlayRouteOptions options;
        options.alignment = Qt::AlignTop | Qt::AlignHCenter;
        OverlayRoute *top = Overlay::of(m_window)->showDialog(fixedBody({300, 200}), options);
        QTRY_VERIFY(!top->isAnimating());
        // Centred across: (1000 - 300) / 2 = 350. The top edge stands at the inset of 20, not at
        // 0.
        QCOMPARE(top->body()->geometry(), QRect(350, 20, 300, 200));
        OverlayRoute *centre = Overlay::of(m_window)->showDialog(fixedBody({300, 200}), {});
        QTRY_VERIFY(!centre->isAnimating());
        // In the middle of both directions: 350 across and (700 - 200) / 2 = 250 down.
        QCOMPARE(centre->body()->geometry(), QRect(350, 250, 300, 200));
        // A body wider than the window keeps 20 from both edges.
        OverlayRoute *wide = Overlay::of(m_window)->showDialog(new QLabel(QString(400, QChar('x'))), {});
        QTRY_VERIFY(!wide->isAnimating());
        QCOMPARE(wide->body()->geometry().left(), 20);
        // QRect::right() is the last column inside the rectangle, so a body of 960 starting at 20
        // ends at 979.
        QCOMPARE(wide->body()->geometry().right(), 979);
        // The back key closes the newest first.
        QVERIFY(Overlay::of(m_window)->popTopRoute());
        QCOMPARE(Overlay::of(m_window)->topRoute(), centre);
    }

    void sheetsStandOnTheBottomAtMost900Wide()
    {
        m_window->resize(1200, 700);
        OverlayRouteOptions options;
        options.maxWidth = 900;
        options.transition = OverlayRouteOptions::Transition::SlideUp;
        options.scrollControlled = true;
        auto *body = new QLabel(QStringLiteral("sheet"));
        // Just the height is fixed; the width stays free so that maxWidth decides it.
        body->setFixedHeight(300);
        OverlayRoute *sheet = Overlay::of(m_window)->showBottomSheet(m_window, body, options);
        QTRY_VERIFY(!sheet->isAnimating());
        // (1200 - 900) / 2 = 150 from the left, and 700 - 300 = 400 from the top, which puts the
        // sheet on the bottom edge.
        QCOMPARE(sheet->body()->geometry(), QRect(150, 400, 900, 300));
        // A sheet over a sheet.
        auto *second = new QLabel(QStringLiteral("second"));
        second->setFixedHeight(100);
        OverlayRoute *over = Overlay::of(m_window)->showBottomSheet(m_window, second, options);
        QCOMPARE(Overlay::of(m_window)->routes().size(), 2);
        QCOMPARE(Overlay::of(m_window)->topRoute(), over);
    }

    void sheetsCanCoverTheCurrentStackOnly()
    {
        auto *stack = new QWidget(m_window);
        stack->setGeometry(0, 0, 1000, 600);
        stack->show();
        // Names the widget that sheets opened from a page inside it should cover, leaving the
        // lower 100 pixels of the window free.
        Overlay::setNavigatorHost(stack);
        auto *page = new QWidget(stack);
        OverlayRoute *onStack = Overlay::of(page)->showBottomSheet(page, fixedBody({10, 100}), {});
        QCOMPARE(onStack->parentWidget(), stack);
        // The last argument asks for the whole window instead, even though the page lies inside
        // the stack.
        OverlayRoute *onRoot = Overlay::of(page)->showBottomSheet(page, fixedBody({10, 100}), {}, true);
        QCOMPARE(onRoot->parentWidget(), m_window);
    }

    void aNewSnackBarReplacesTheShownOne()
    {
        Overlay *overlay = Overlay::of(m_window);
        QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
        overlay->showSnackBar(first);
        auto *second = new QLabel(QStringLiteral("second"));
        overlay->showSnackBar(second);
        QCOMPARE(overlay->currentSnackBar(), second);
        // The old bar may be waiting for deletion, but it must not be seen beside the new one. The
        // next line waits until it is really gone.
        QVERIFY(!first || !first->isVisible());
        QTRY_VERIFY(!first);
        // QRect::bottom() is the last row inside the rectangle, hence the height less one.
        QCOMPARE(second->geometry().bottom(), m_window->height() - 1);
        QCOMPARE(second->width(), m_window->width());
        overlay->hideCurrentSnackBar();
        QCOMPARE(overlay->currentSnackBar(), nullptr);
    }

    // Whichever comes first, the snack bar is what a click on it reaches, never a barrier.
    void snackBarsLieAboveEveryBarrier_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("bar over an open dialog") << "dialog,bar";
        QTest::newRow("dialog opened under a shown bar") << "bar,dialog";
        QTest::newRow("dialogs on both sides") << "dialog,bar,dialog";
        QTest::newRow("dialog raised again") << "dialog,bar,raise";
    }

    void snackBarsLieAboveEveryBarrier()
    {
        QFETCH(QString, order);
        Overlay *overlay = Overlay::of(m_window);
        QWidget *bar = nullptr;
        // Plays the steps in order. A step that is neither "bar" nor "dialog" raises the top route
        // above its siblings, after which the bar still has to end up on top.
        for (const QString &step : order.split(',')) {
            if (step == "bar") {
                bar = new QLabel(QStringLiteral("Пароль изменён"));
                bar->setFixedHeight(48);
                overlay->showSnackBar(bar);
            } else if (step == "dialog") {
                overlay->showDialog(fixedBody({300, 200}), {});
            } else {
                overlay->topRoute()->raise();
            }
        }
        // childAt() returns the widget that a click at this point would reach. The second check
        // takes a corner far from the bar, where the barrier of the top route must still receive
        // it.
        QCOMPARE(m_window->childAt(bar->geometry().center()), bar);
        QCOMPARE(m_window->childAt(QPoint(5, 5)), overlay->topRoute());
    }

    void backKeyClosesTheNewestRouteBeforeThePageSeesIt()
    {
        int pageBacks = 0;
        // Stands for the page's own handling of the key; with window context it would also fire
        // while a route has the focus if the route let the key through.
        auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, [&] { ++pageBacks; });
        OverlayRouteOptions undismissible;
        // The barrier policy covers taps outside the body. The back key closes this route all the
        // same, as the second key press shows.
        undismissible.barrierDismissible = false;
        QPointer<OverlayRoute> first = Overlay::of(m_window)->showDialog(fixedBody({100, 100}), undismissible);
        QPointer<OverlayRoute> second = Overlay::of(m_window)->showDialog(fixedBody({100, 100}), {});
        QTest::keyClick(second, Qt::Key_Escape);
        QTRY_VERIFY(!second);
        QVERIFY(first);
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(!first);
        QCOMPARE(pageBacks, 0);
        // With both routes gone the focus goes back to the window, and the same key now has to
        // reach the page once.
        m_window->activateWindow();
        m_window->setFocus();
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(pageBacks, 1);
    }

    void snackBarsLeaveByThemselves()
    {
        Overlay *overlay = Overlay::of(m_window);
        QPointer<QWidget> bar = new QLabel(QStringLiteral("bar"));
        overlay->showSnackBar(bar, 50);
        // Nothing hides the bar here; it has to go, and be destroyed, through the time given to
        // showSnackBar().
        QTRY_VERIFY(!bar);
    }
};

VELORA_TEST_MAIN(OverlayTest)
#include "tst_overlay.moc"
