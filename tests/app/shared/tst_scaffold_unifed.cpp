/*
 * Tests the ScaffoldUnifed page: the width of its centred column, refreshing by pull or key,
 * loading more at the end of the list, the back arrow and the Tab order, and finally the
 * LoadingIndicator and EmptyFolder placeholders. Refreshing and loading each follow a cycle: a
 * gesture calls the callback, and further gestures are ignored until the test reports the result
 * through RefreshController. The navigation tests put pages into a Router with openLibrary() and
 * then openRules(), in that order, so that the second page has one to go back to.
 */
#include "support/test_main.h"
#include "src/shared/empty_folder.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/svg_picture.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"

#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Each step is one wheel notch upwards, an angle delta of 120. sendEvent() delivers it directly,
// so the target has handled every step when this returns.
void wheelUp(QWidget *target, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const QPointF pos = target->rect().center();
        QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
    }
}
// The router shows "/library", then "/library/rules" over it (a page with the way back).
void openLibrary(Router &router, const RouteMap &map)
{
    router.resize(600, 500);
    router.setRouteMap(map);
    router.show();
    router.push(QStringLiteral("/library"));
    // The page is tested for null before it is asked whether it is visible. A QTRY_ macro that
    // fails in a helper returns from the helper only, so the calling test still runs on.
    QTRY_VERIFY(router.currentPage() && router.currentPage()->isVisible());
}

// Needs openLibrary() first. It waits for the page to be visible as well as for the path, because
// the back arrow joins a page only when that page shows.
void openRules(Router &router)
{
    router.push(QStringLiteral("/library/rules"));
    QTRY_COMPARE(router.currentPath(), QStringLiteral("/library/rules"));
    QTRY_VERIFY(router.currentPage()->isVisible());
}

} // namespace

class ScaffoldUnifedTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Theme::instance()->setAnimated(false);
        // The theme is shared by all tests, and placeholders() switches it to dark and back, so
        // each test starts from a known mode.
        Theme::instance()->setMode(Theme::Mode::Light);
    }

    void columnIsCentredAndAtMost700Wide_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("disablePadding");
        QTest::addColumn<int>("columnWidth");
        QTest::addColumn<QMargins>("margins");
        // The column starts at (1200 - 700) / 2 = 250 and has no side margins, so the child is the
        // full 700 wide.
        QTest::newRow("wide window") << 1200 << false << 700 << QMargins(0, 20, 0, 20);
        // Below 700 the column fills the window and 20 pixels go on each side, which leaves 500 -
        // 20 - 20 = 460 for the child.
        QTest::newRow("narrow window") << 500 << false << 500 << QMargins(20, 20, 20, 20);
        // The boundary belongs to the wide case: the column fills the window, yet the side margins
        // are already 0.
        QTest::newRow("exactly 700") << 700 << false << 700 << QMargins(0, 20, 0, 20);
        QTest::newRow("no padding") << 500 << true << 500 << QMargins(0, 0, 0, 0);
    }

    void columnIsCentredAndAtMost700Wide()
    {
        QFETCH(int, window);
        QFETCH(bool, disablePadding);
        QFETCH(int, columnWidth);
        QFETCH(QMargins, margins);
        // Declared before the page, so it is destroyed after it and the page never holds a dead
        // controller.
        RefreshController controller;
        auto *child = new QLabel(QStringLiteral("строка"));
        ScaffoldUnifedOptions options;
        options.disablePadding = disablePadding;
        ScaffoldUnifed page({child}, &controller, QStringLiteral("Заголовок"), options);
        page.resize(window, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The width is waited for because the layout may settle only after the window is exposed.
        QTRY_COMPARE(page.column()->width(), columnWidth);
        const QPoint columnLeft = page.column()->mapTo(&page, QPoint(0, 0));
        QCOMPARE(columnLeft.x(), (window - columnWidth) / 2);
        QCOMPARE(page.column()->layout()->contentsMargins(), margins);
        QCOMPARE(child->width(), columnWidth - margins.left() - margins.right());
        QCOMPARE(page.appBar()->title(), QStringLiteral("Заголовок"));
    }

    void pullToRefreshOnlyWithOnRefresh()
    {
        RefreshController controller;
        int refreshes = 0;
        ScaffoldUnifedOptions options;
        // The callback only counts. It never reports completion, so the refresh goes on until the
        // test calls refreshCompleted().
        options.onRefresh = [&] { ++refreshes; };
        ScaffoldUnifed page({new QLabel(QStringLiteral("a"))}, &controller, QStringLiteral("T"), options);
        page.resize(500, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));

        // The list is at its top already, so four notches upwards turn into a pull that passes the
        // trigger distance.
        wheelUp(page.scrollArea()->viewport(), 4);
        QVERIFY(page.scrollArea()->pullDistance() > RefreshScrollArea::kTriggerDistance);
        // After the wheel the refresh is waited for, while the F5 presses and the mouse drag below
        // are compared at once.
        QTRY_COMPARE(refreshes, 1);
        QVERIFY(controller.isRefreshing());
        // While it runs, further pulls start nothing.
        QTest::keyClick(&page, Qt::Key_F5);
        QCOMPARE(refreshes, 1);
        controller.refreshCompleted();
        QTest::keyClick(&page, Qt::Key_F5);
        QCOMPARE(refreshes, 2);
        controller.refreshCompleted();

        // Dragging the list down with the mouse at the top does the same.
        QWidget *viewport = page.scrollArea()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 20));
        // Fourteen moves of 10 pixels take the pointer from y 20 to 160. Each one reports the left
        // button as held, so the viewport sees a drag and not a hover.
        for (int y = 30; y <= 160; y += 10) {
            QMouseEvent move(QEvent::MouseMove, QPointF(100, y), viewport->mapToGlobal(QPointF(100, y)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(100, 160));
        QCOMPARE(refreshes, 3);

        RefreshController other;
        // Built without options, so neither callback is set: the same four notches pull nothing,
        // and there is no footer either.
        ScaffoldUnifed inert({new QLabel(QStringLiteral("b"))}, &other, QStringLiteral("T"));
        inert.resize(500, 600);
        inert.show();
        wheelUp(inert.scrollArea()->viewport(), 4);
        QCOMPARE(inert.scrollArea()->pullDistance(), 0.0);
        QVERIFY(!other.isRefreshing());
        QVERIFY(!inert.scrollArea()->footer());
    }

    void loadMoreAtTheEndOnlyWithOnLoading()
    {
        RefreshController controller;
        int loads = 0;
        ScaffoldUnifedOptions options;
        options.onLoading = [&] { ++loads; };
        QList<QWidget *> rows;
        // Forty rows do not fit into a window 400 high, so the scroll bar gets a range to move
        // through.
        for (int i = 0; i < 40; ++i)
            rows.append(new QLabel(QStringLiteral("строка %1").arg(i)));
        ScaffoldUnifed page(rows, &controller, QStringLiteral("T"), options);
        page.resize(500, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.scrollArea()->footer());
        QVERIFY(page.scrollArea()->footer()->isVisible());
        QScrollBar *bar = page.scrollArea()->verticalScrollBar();
        // Until the layout has given the bar a range, its maximum is 0 and the jump to the end
        // would change nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QCOMPARE(loads, 1);
        // Going back to 0 is needed because a scroll bar reports nothing when it is set to the
        // value it already has.
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCOMPARE(loads, 1); // still loading
        // loadComplete() allows the next load, so reaching the end once more brings the count to
        // 2.
        controller.loadComplete();
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCOMPARE(loads, 2);
        // loadNoData() ends the running load too, but no other follows: reaching the end again
        // leaves the count at 2.
        controller.loadNoData();
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCOMPARE(loads, 2);
    }

    void pushedPagesOfferTheWayBack()
    {
        RefreshController controller;
        RouteMap map;
        for (const char *path : {"/library", "/library/rules"}) {
            // The path is captured by value since the router builds the pages after the loop
            // variable has gone. The controller is captured by reference and shared by both pages,
            // so it is declared before the router and outlives it.
            map.add(QString::fromLatin1(path), [&controller, path](const RouteData &) {
                return Page::plain(QString::fromLatin1(path), [&controller, path](QWidget *parent) {
                    auto *page = new ScaffoldUnifed({}, &controller, QString::fromLatin1(path));
                    // The constructor takes no parent, so the builder attaches the page to the one
                    // the router passes in.
                    page->setParent(parent);
                    return page;
                });
            });
        }
        Router router;
        openLibrary(router, map);
        // The first page has nothing below it, so it gets no back arrow.
        QVERIFY(!router.currentPage()->findChild<IconButton *>(QStringLiteral("appBarBack")));
        openRules(router);
        QWidget *rules = router.currentPage();
        IconButton *back = rules->findChild<IconButton *>(QStringLiteral("appBarBack"));
        QVERIFY(back);
        // The click is a real one on the arrow, and the path is waited for because the way back
        // runs through the router.
        back->click();
        QTRY_COMPARE(router.currentPath(), QStringLiteral("/library"));
    }

    // The back arrow joins a page when it shows, after the page's own controls: Tab must still
    // reach it first, then the bar's actions, then the column, however the page was put together.
    void theBackArrowIsTheFirstTabStopOfItsPage_data()
    {
        QTest::addColumn<QString>("build");
        QTest::newRow("controls given to the scaffold") << QStringLiteral("given");
        QTest::newRow("controls replaced once shown") << QStringLiteral("replaced");
        QTest::newRow("a leading control set after the controls") << QStringLiteral("leading");
        QTest::newRow("actions set once shown") << QStringLiteral("actions");
    }

    void theBackArrowIsTheFirstTabStopOfItsPage()
    {
        QFETCH(QString, build);
        RefreshController controller;
        RouteMap map;
        // The two factories give each control an object name, and those names are what the Tab
        // walk collects at the end.
        const auto action = [] {
            auto *b = new IconButton(Icons::rounded(Icons::arrowBack), 24, [] { return QColor(Qt::white); }, [] {});
            b->setObjectName(QStringLiteral("action"));
            return b;
        };
        const auto button = [](const char *name) {
            auto *b = new PrimaryButton([] {}, {.title = QString::fromLatin1(name)});
            b->setObjectName(QString::fromLatin1(name));
            return b;
        };
        map.add(QStringLiteral("/library"), [&controller](const RouteData &) {
            return Page::plain(QStringLiteral("/library"), [&controller](QWidget *parent) {
                auto *page = new ScaffoldUnifed({}, &controller, QStringLiteral("A"));
                page->setParent(parent);
                return page;
            });
        });
        // Everything is captured by reference, which holds because the row's values, the factories
        // and the controller are all declared before the router that calls this builder.
        map.add(QStringLiteral("/library/rules"), [&](const RouteData &) {
            return Page::plain(QStringLiteral("/library/rules"), [&](QWidget *parent) {
                ScaffoldUnifedOptions options;
                // In the "actions" row the bar starts without an action and gets one only after
                // the page is shown.
                if (build != QLatin1String("actions"))
                    options.actions = {action()};
                auto *page = new ScaffoldUnifed({button("first"), button("second")}, &controller, QStringLiteral("B"),
                                                options);
                page->setParent(parent);
                if (build == QLatin1String("leading")) {
                    auto *leading = new IconButton(Icons::rounded(Icons::arrowBack), 24, [] { return QColor(Qt::white); }, [] {});
                    // It carries the name of the built-in arrow, so all four rows can expect the
                    // same list of names.
                    leading->setObjectName(QStringLiteral("appBarBack"));
                    page->appBar()->setLeading(leading);
                }
                return page;
            });
        });
        Router router;
        openLibrary(router, map);
        openRules(router);
        auto *page = qobject_cast<ScaffoldUnifed *>(router.currentPage());
        QVERIFY(page);
        // The arrow has to be there before the controls or actions are replaced; otherwise those
        // two rows would not put newer widgets after it.
        QTRY_VERIFY(page->findChild<IconButton *>(QStringLiteral("appBarBack")));
        // The new controls have the same names as the old ones, so the expected order does not
        // change.
        if (build == QLatin1String("replaced"))
            page->setChildren({button("first"), button("second")});
        if (build == QLatin1String("actions"))
            page->appBar()->setActions({action()});
        // Lets events posted by the changes above run before the Tab order is tried.
        QCoreApplication::processEvents();

        router.activateWindow();
        // Focus starts on the router itself, so the first Tab has to enter the page at its first
        // stop.
        router.setFocus(Qt::OtherFocusReason);
        QStringList reached;
        for (int i = 0; i < 4; ++i) {
            // The key goes to the window and not to a fixed widget, so each Tab continues from
            // whatever has the focus by then.
            QTest::keyClick(router.windowHandle(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            // With no focus widget an empty name is recorded, and the comparison then shows at
            // which step the focus was lost.
            reached << (now ? now->objectName() : QString());
        }
        QCOMPARE(reached, (QStringList{QStringLiteral("appBarBack"), QStringLiteral("action"), QStringLiteral("first"),
                                       QStringLiteral("second")}));
    }

    void placeholders()
    {
        LoadingIndicator loading;
        QCOMPARE(loading.caption(), QStringLiteral("Загрузка"));
        QCOMPARE(loading.color(), QColor(0, 0, 0, 138));
        Theme::instance()->setMode(Theme::Mode::Dark);
        // The same indicator is asked again after the mode change: its colour follows the theme
        // and is not fixed when it is built.
        QCOMPARE(loading.color(), QColor(255, 255, 255, 77));
        QCOMPARE(LoadingIndicator(QColor(Qt::red), QStringLiteral("Ждем")).caption(), QStringLiteral("Ждем"));

        // Built while the theme is dark, so it starts with the dark picture and must swap it when
        // the mode returns to light.
        EmptyFolder bare;
        QCOMPARE(bare.findChildren<TextLabel *>().size(), 0);
        QCOMPARE(bare.picture()->assetName(), QStringLiteral("empty-folder-dark-black.svg"));
        QCOMPARE(bare.picture()->width(), 320);
        Theme::instance()->setMode(Theme::Mode::Light);
        QCOMPARE(bare.picture()->assetName(), QStringLiteral("empty-folder.svg"));
        EmptyFolder full(QStringLiteral("Нет содержимого"), QStringLiteral("Вернитесь назад"));
        QCOMPARE(full.findChild<TextLabel *>(QStringLiteral("emptyTitle"))->fullText(), QStringLiteral("Нет содержимого"));
        QVERIFY(full.findChild<TextLabel *>(QStringLiteral("emptySubtitle")));
        // A subtitle alone must not bring an empty title label with it.
        EmptyFolder subtitleOnly({}, QStringLiteral("Пусто"));
        QVERIFY(!subtitleOnly.findChild<TextLabel *>(QStringLiteral("emptyTitle")));
    }
};

VELORA_TEST_MAIN(ScaffoldUnifedTest)
#include "tst_scaffold_unifed.moc"
