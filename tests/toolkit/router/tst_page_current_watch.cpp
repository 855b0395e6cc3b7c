/*
 * Counts how often pages become current while a real Router puts other pages, sheets and tabs over
 * them and takes them away again. The test route map builds labels that carry a PageCurrentWatch,
 * whose callback raises a counter in the page; the tests move the router and compare that counter.
 * Since the callback may arrive in a later turn of the event loop, expected rises are polled for,
 * while expected silence is checked after a short wait.
 */
#include "support/test_main.h"

#include "toolkit/overlay.h"
#include "toolkit/router/page_current_watch.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// A page that counts how often it became current.
class WatchedPage : public QLabel
{
public:
    WatchedPage(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        // The callback may fire at once: the default initializer has set the counter to 0 before
        // this constructor body runs.
        new PageCurrentWatch(this, [this] { ++becameCurrent; });
    }
    int becameCurrent = 0;
};

class TabFrame : public QWidget
{
public:
    explicit TabFrame(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        if (TabPageState *state = TabPageState::of(this))
            layout->addWidget(state->stackView());
    }
};

// The key is captured by value because the builder is stored in the route map and runs long after
// this call has returned.
PageBuilder watched(const QString &key)
{
    return [key](const RouteData &d) {
        return Page::plain(key, [d](QWidget *parent) { return new WatchedPage(d.fullPath, parent); });
    };
}

} // namespace

class TestPageCurrentWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<Router> router()
    {
        auto r = std::make_unique<Router>();
        RouteMap map;
        map.add("/", [](const RouteData &) {
            // The order of the paths gives the tab indexes used later: "/a" is 0 and "/b" is 1.
            return Page::tabs({"/a", "/b"}, [](QWidget *parent) { return new TabFrame(parent); });
        });
        map.add("/a", watched("a"));
        map.add("/b", watched("b"));
        map.add("/page", watched("page"));
        map.add("/video", watched("video"));
        r->setRouteMap(map);
        r->resize(800, 600);
        r->show();
        return r;
    }
    // The cast is unchecked, so it holds only while the current page is one built by watched(), as
    // the four leaf routes are.
    static WatchedPage *current(Router *r) { return static_cast<WatchedPage *>(r->currentPage()); }
    static QWidget *sheet(Router *r, const QString &text)
    {
        OverlayRouteOptions options;
        return Overlay::of(r)->showBottomSheet(r, new QLabel(text), options, true);
    }

private slots:
    void pageBecomesCurrentAtFirstShowAndWhenWhatCoveredItCloses()
    {
        auto r = router();
        r->push("/a");
        WatchedPage *a = current(r.get());
        QTRY_COMPARE(a->becameCurrent, 1);

        r->push("/page"); // a page above it, then closed
        QTest::qWait(10);
        r->popRoot();
        QTRY_COMPARE(a->becameCurrent, 2);

        sheet(r.get(), "sheet"); // a sheet above it, then closed
        QTest::qWait(10);
        QVERIFY(!PageCurrentWatch::isPageCurrent(a));
        Overlay::of(r.get())->popTopRoute();
        QTRY_COMPARE(a->becameCurrent, 3);

        r->tabState()->setIndex(1); // another tab, then back
        QTest::qWait(10);
        r->tabState()->setIndex(0);
        QTRY_COMPARE(a->becameCurrent, 4);
        // QTRY_COMPARE stops as soon as the count reaches 4, so a surplus fifth call could still
        // come; waiting and comparing again rules that out.
        QTest::qWait(20);
        QCOMPARE(a->becameCurrent, 4);
    }

    void sheetClosingOnlyToOpenAPageIsNoReturn()
    {
        auto r = router();
        r->push("/a");
        WatchedPage *a = current(r.get());
        QTRY_COMPARE(a->becameCurrent, 1);
        sheet(r.get(), "sheet");
        QTest::qWait(10);
        OverlayRoute *top = Overlay::of(r.get())->topRoute();
        top->close();
        // No event loop runs between close() and push(), so the page below is never reported as
        // current: the count stays 1 until popRoot() uncovers it.
        r->push("/page"); // in the same turn, as a sheet's button does
        QTest::qWait(30);
        QCOMPARE(a->becameCurrent, 1);
        r->popRoot();
        QTRY_COMPARE(a->becameCurrent, 2);
    }

    void pushKeepingOverlaysHidesTheSheetUnderThePageAndBringsItBack()
    {
        auto r = router();
        r->push("/a");
        WatchedPage *a = current(r.get());
        QTRY_COMPARE(a->becameCurrent, 1);
        sheet(r.get(), "sheet");
        Overlay *overlay = Overlay::of(r.get());
        OverlayRoute *kept = overlay->topRoute();
        bool closedCalled = false;
        // The lambda writes to a local by reference; it runs inside pop() below, while that local
        // is still alive.
        r->pushKeepingOverlays("/video", [&](const QVariant &) { closedCalled = true; });
        QCOMPARE(r->currentPath(), QString("/video"));
        QCOMPARE(overlay->routes().size(), 1); // kept, not closed
        QVERIFY(!kept->isVisible());
        // The back key closes the page, not the hidden sheet.
        QVERIFY(r->pop());
        QCOMPARE(r->currentPath(), QString("/a"));
        QVERIFY(closedCalled);
        QCOMPARE(overlay->routes().size(), 1);
        QVERIFY(kept->isVisible());
        QTest::qWait(20);
        QCOMPARE(a->becameCurrent, 1); // the sheet is still over it
        // A plain push still closes every sheet.
        r->push("/page");
        QCOMPARE(overlay->routes().size(), 0);
    }
};

VELORA_TEST_MAIN(TestPageCurrentWatch)
#include "tst_page_current_watch.moc"
