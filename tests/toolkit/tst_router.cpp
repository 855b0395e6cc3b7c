/*
 * Drives a Router through pushes, pops, modals, tab changes and rebuilds, then compares its
 * stacks, current path and built pages with what is expected. The route map turns a path into a
 * labelled page, the tab frame, a redirect or a refusal. Page constructors log their path in one
 * shared list, which shows what was built and in what order. The builders for the tab frame and
 * the users page read fixture members when they run, not when the map is made, so a test can
 * change those members midway and see the next navigation or rebuild react. init() resets these
 * members before each test but not the list, so a test that reads the list clears it first.
 */
#include "support/test_main.h"

#include "toolkit/router/not_found_page.h"
#include "toolkit/router/router.h"
#include "toolkit/router/tab_page.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QStringList g_built; // the paths of the pages built, in order

// Stands in for a real page and keeps the RouteData it was built with, so a test can inspect
// pattern, path and query afterwards. Q_OBJECT is needed because tests tell it apart from
// NotFoundPage with qobject_cast and collect it with findChildren.
class NamedPage : public QLabel
{
    Q_OBJECT
public:
    NamedPage(const RouteData &data, QWidget *parent) : QLabel(data.fullPath, parent), route(data)
    {
        g_built << data.fullPath;
    }
    RouteData route;
};

// Works in two stages: the builder returns a Page that holds a factory, and the widget exists only
// once that factory runs. A guard can therefore redirect or refuse without constructing anything.
// The route data is captured by value because the reference given to the builder may be gone by
// the time the factory is called.
PageBuilder plain(const QString &key)
{
    return [key](const RouteData &data) {
        return Page::plain(key, [data](QWidget *parent) { return new NamedPage(data, parent); });
    };
}

// Looks up its tab state from inside its own constructor, after the base class has set the parent.
// If no state is found, the frame stays empty and the pointer stays null, which
// startsOnTheFirstTab would notice.
class TabFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TabFrame(QWidget *parent) : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        state = TabPageState::of(this);
        if (state)
            layout->addWidget(state->stackView());
    }
    TabPageState *state = nullptr;
};

// Turns observer calls into short strings, so a whole sequence can be compared in one step. Stack
// events use the path without its query, while route changes use the full path. A missing previous
// route is written as "-".
struct Recorder : RouterObserver {
    QStringList events;
    void didPush(const RouteInfo &route, const RouteInfo *previous) override
    {
        // The arguments go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a path containing text such as "%2E" could itself be taken for a marker.
        events << QStringLiteral("push %1%2 over %3")
                      .arg(route.path, route.isBottomSheet ? QStringLiteral(" (sheet)") : QString(),
                           previous ? previous->path : QStringLiteral("-"));
    }
    void didPop(const RouteInfo &route, const RouteInfo *previous) override
    {
        events << QStringLiteral("pop %1 to %2").arg(route.path, previous ? previous->path : QStringLiteral("-"));
    }
    void didChangeRoute(const RouteData &route, QWidget *) override { changes << route.fullPath; }
    QStringList changes;
};

} // namespace

class TestRouter : public QObject
{
    Q_OBJECT

    QStringList m_tabPaths;
    // Read by the guard of the users page each time that page is built, so flipping it affects
    // later builds and not pages already open.
    bool m_allowAdmin = false;

    // The lambdas for "/" and the users page capture this, so a map must not be used after the
    // fixture is gone. Tests that need extra patterns take this map, add to it and set it on the
    // router again.
    RouteMap makeMap()
    {
        RouteMap map;
        // The tab list is handed over when the builder runs. That is how followsTabPathChanges can
        // assign a new list and have rebuildTabs() pick it up without setting a new map.
        map.add("/", [this](const RouteData &) {
            return Page::tabs(m_tabPaths, [](QWidget *parent) { return new TabFrame(parent); });
        });
        // The overlapping patterns are added in both orders: "/start/:exam_id" before
        // "/start/bookmarked", but "/messages/search" before "/messages/:chat_id". The matching
        // tests can then pass only if a literal beats a parameter whatever the order of adding.
        // "/library/types/" keeps its trailing slash on purpose, for the row that matches without
        // it.
        for (const char *p : {"/home", "/home/news", "/home/news/:article_id", "/home/school", "/study",
                              "/study/:category_id/:block", "/library", "/start/:exam_id", "/start/bookmarked",
                              "/messages", "/messages/search", "/messages/:chat_id", "/library/types/"})
            map.add(p, plain(QString::fromLatin1(p)));
        // The guard covers this pattern only. The page for a single user below it has no guard of
        // its own, which matters in the rebuild test, where that page survives although this one
        // does not.
        map.add("/home/school/users", [this](const RouteData &data) {
            if (!m_allowAdmin)
                return Page::redirect("/home/school");
            // plain() gives a builder, not a page, so it is called at once with the same data to
            // get the Page.
            return plain("users")(data);
        });
        map.add("/home/school/users/:user_id", plain("user"));
        map.add("/viewer", [](const RouteData &data) {
            if (!data.hasQuery("image"))
                return Page::notFound();
            return plain("viewer")(data);
        });
        return map;
    }

    // Sets the map but pushes nothing, so each test chooses its own first route. The fixed size
    // gives the router a real rectangle, which the rebuild test needs when it asks for the child
    // at the centre.
    std::unique_ptr<Router> makeRouter()
    {
        auto router = std::make_unique<Router>();
        router->resize(800, 600);
        router->setRouteMap(makeMap());
        return router;
    }

private slots:
    void init()
    {
        // "/home/school/users" is a tab of its own and also lies under the "/home" tab. This
        // overlap lets the tests check which tab owns a path: the exact path goes to index 3, a
        // deeper one to index 0.
        m_tabPaths = QStringList{"/home", "/study", "/library", "/home/school/users"};
        m_allowAdmin = true;
    }

    void matchesPatterns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("params");
        QTest::newRow("literal beats parameter") << "/start/bookmarked" << "/start/bookmarked" << "";
        QTest::newRow("parameter") << "/start/17" << "/start/:exam_id" << "exam_id=17";
        QTest::newRow("search is not a chat") << "/messages/search" << "/messages/search" << "";
        QTest::newRow("chat") << "/messages/search2" << "/messages/:chat_id" << "chat_id=search2";
        // Parameters are expected in key order, so block comes before category_id although the
        // path has them the other way round.
        QTest::newRow("two parameters") << "/study/3/7" << "/study/:category_id/:block"
                                        << "block=7,category_id=3";
        QTest::newRow("trailing slash of a pattern") << "/library/types" << "/library/types/" << "";
        QTest::newRow("trailing slash of a path") << "/home/news/" << "/home/news" << "";
        // The value is compared decoded: "a%20b" in the path must arrive as "a b".
        QTest::newRow("percent-encoded value") << "/messages/a%20b" << "/messages/:chat_id" << "chat_id=a b";
        // An empty pattern is how the match reports that nothing fitted. The parameters must be
        // empty as well.
        QTest::newRow("no match") << "/nowhere" << "" << "";
        QTest::newRow("too deep") << "/start/1/2" << "" << "";
    }
    void matchesPatterns()
    {
        QFETCH(QString, path);
        QFETCH(QString, pattern);
        QFETCH(QString, params);
        const RouteMap map = makeMap();
        const RouteMap::Match match = map.match(path);
        QCOMPARE(match.pattern, pattern);
        QStringList got;
        for (auto it = match.pathParameters.begin(); it != match.pathParameters.end(); ++it)
            got << it.key() + "=" + it.value();
        QCOMPARE(got.join(","), params);
    }

    void stacksOnePagePerPrefixInTheOwningTab()
    {
        auto router = makeRouter();
        router->push("/home/news/5");
        // The root stack holds just the tab frame here, because the three pages were put in the
        // stack of the first tab.
        QCOMPARE(router->rootStackPaths(), QStringList{"/"});
        QCOMPARE(router->tabStackPaths(0), (QStringList{"/home", "/home/news", "/home/news/5"}));
        QCOMPARE(router->currentPath(), QString("/home/news/5"));
        QCOMPARE(router->tabState()->index(), 0);

        // The users tab keeps its own first page; deeper paths go to the first tab that is a prefix.
        router->push("/home/school/users");
        QCOMPARE(router->tabState()->index(), 3);
        QCOMPARE(router->tabStackPaths(3), QStringList{"/home/school/users"});
        QCOMPARE(router->rootStackPaths(), QStringList{"/"});
        router->push("/home/school/users/9");
        QCOMPARE(router->tabState()->index(), 0);
        // Only the part shared with the earlier stack is left: "/home" stays, "/home/news" and
        // "/home/news/5" make way for the school pages. The users page appears here too, separate
        // from the one that tab 3 holds.
        QCOMPARE(router->tabStackPaths(0),
                 (QStringList{"/home", "/home/school", "/home/school/users", "/home/school/users/9"}));

        // A path under no tab goes above the tab frame.
        router->push("/messages/7");
        QCOMPARE(router->rootStackPaths(), (QStringList{"/", "/messages", "/messages/7"}));
        QVERIFY(router->canPopRoot());
    }

    void keepsPagesWhosePathIsUnchanged()
    {
        auto router = makeRouter();
        router->push("/home/news");
        // QPointer turns null when its widget is deleted, so it shows whether the news page
        // survived the next two pushes or was built anew under the same path.
        QPointer<QWidget> home = router->currentPage();
        router->push("/home/news/1");
        router->push("/home/news/2");
        QVERIFY(home);
        // The second article replaces the first instead of piling on top of it, as both share the
        // prefix "/home/news" and differ only in the last page.
        QCOMPARE(router->tabStackPaths(0), (QStringList{"/home", "/home/news", "/home/news/2"}));
        router->pop();
        QCOMPARE(router->currentPage(), home.data());
    }

    void redirectsFromGuardsWhenPagesAreBuilt()
    {
        auto router = makeRouter();
        // The target itself is not guarded, but its prefix "/home/school/users" is built on the
        // way and redirects. The whole push then ends at "/home/school". Repeating the push with
        // the flag set shows that the guard is asked again and its earlier answer is not kept.
        m_allowAdmin = false;
        router->push("/home/school/users/4");
        QCOMPARE(router->currentPath(), QString("/home/school"));
        m_allowAdmin = true;
        router->push("/home/school/users/4");
        QCOMPARE(router->currentPath(), QString("/home/school/users/4"));
    }

    void showsTheNotFoundPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("no pattern") << "/nowhere/at/all";
        QTest::newRow("builder refuses") << "/viewer";
        // The dot rows would otherwise fit ":chat_id" or ":exam_id" as ordinary values. The
        // encoded forms check that the test for dot segments also sees the decoded text, since
        // "%2E%2E" decodes to "..".
        QTest::newRow("dot-dot as an id") << "/messages/..";
        QTest::newRow("encoded dot-dot as an id") << "/messages/%2E%2E";
        QTest::newRow("encoded dot as an id") << "/start/%2e";
    }
    void showsTheNotFoundPage()
    {
        QFETCH(QString, path);
        auto router = makeRouter();
        router->push(path);
        auto *page = qobject_cast<NotFoundPage *>(router->currentPage());
        QVERIFY(page);
        // The page reports the path exactly as it was pushed, so the encoded rows must come back
        // still encoded.
        QCOMPARE(page->path(), path);
    }

    void resolvesRelativePathsAgainstTheCurrentOne_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected"); // empty: the not-found page
        QTest::newRow("parameter under the page") << "/home/news" << "123" << "/home/news/123";
        QTest::newRow("literal under a tab root") << "/home" << "school" << "/home/school";
        QTest::newRow("two segments") << "/home" << "school/users" << "/home/school/users";
        // Only the path of the current page serves as the base: "/home/news?page=2" plus "3" gives
        // "/home/news/3". The next row shows that a query on the pushed path is kept.
        QTest::newRow("query of the page dropped") << "/home/news?page=2" << "3" << "/home/news/3";
        QTest::newRow("own query kept") << "/home/news" << "7?from=push" << "/home/news/7?from=push";
        QTest::newRow("trailing slash of the page") << "/home/news/" << "8" << "/home/news/8";
        QTest::newRow("absolute stays absolute") << "/home/news" << "/study" << "/study";
        // A ".." is refused, not resolved, even where the result would be a known route:
        // "../school" from "/home/news" does not open a school page, and "/home/../study" does not
        // open "/study".
        QTest::newRow("no climbing") << "/home/news/5" << ".." << "";
        QTest::newRow("no climbing sideways") << "/home/news" << "../school" << "";
        QTest::newRow("no climbing absolute") << "/home" << "/home/../study" << "";
    }
    void resolvesRelativePathsAgainstTheCurrentOne()
    {
        QFETCH(QString, from);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Runs each row through both forms of push, without and with a completion callback, since
        // both have to resolve the path alike. A new router per round keeps the first round from
        // influencing the second.
        for (int how = 0; how < 2; ++how) {
            auto router = makeRouter();
            router->push(from);
            if (how == 0)
                router->push(path);
            else
                router->push(path, [](const QVariant &) {});
            if (expected.isEmpty()) {
                auto *page = qobject_cast<NotFoundPage *>(router->currentPage());
                // On failure this prints where the router went instead, which a bare check for a
                // null page would not tell.
                QVERIFY2(page, qPrintable(router->currentPath()));
            } else {
                QCOMPARE(router->currentPath(), expected);
                QVERIFY(qobject_cast<NamedPage *>(router->currentPage()));
            }
        }
    }

    void aRelativePushFromAPageBeingBuiltGoesUnderThatPage()
    {
        RouteMap map = makeMap();
        // makeMap() has no page for "/study/:category_id", so the test adds one whose factory
        // navigates before it has returned its widget. The relative "first" must be resolved
        // against "/study/4", the page under construction, and not against whatever was current
        // before the outer push.
        map.add("/study/:category_id", [](const RouteData &data) {
            return Page::plain("category", [data](QWidget *parent) {
                auto *page = new NamedPage(data, parent);
                Router::of(parent)->push("first");
                return page;
            });
        });
        map.add("/study/:category_id/first", plain("first"));
        auto router = makeRouter();
        router->setRouteMap(map);
        router->push("/study/4");
        QCOMPARE(router->currentPath(), QString("/study/4/first"));
    }

    void passesParametersAndQuery()
    {
        auto router = makeRouter();
        router->push("/viewer?image=https%3A%2F%2Fhost%2Fa.png&x=1");
        auto *page = qobject_cast<NamedPage *>(router->currentPage());
        QVERIFY(page);
        // The query value arrives decoded, with %3A and %2F turned back into a colon and slashes.
        // The pattern and the path both leave the query out.
        QCOMPARE(page->route.query("image"), QString("https://host/a.png"));
        QCOMPARE(page->route.pattern, QString("/viewer"));
        QCOMPARE(page->route.path, QString("/viewer"));
    }

    void pushCompletesWhenItsPageCloses()
    {
        auto router = makeRouter();
        router->push("/home");
        // Starts as a valid value, so an invalid one later can only come from the callback. The
        // counter shows that each push completes exactly once.
        QVariant result = "pending";
        int calls = 0;
        router->push("/start/3", [&](const QVariant &r) {
            result = r;
            ++calls;
        });
        QCOMPARE(calls, 0);
        QVERIFY(router->pop(42));
        QCOMPARE(calls, 1);
        QCOMPARE(result.toInt(), 42);
        QCOMPARE(router->currentPath(), QString("/home"));

        // Replaced by another navigation: completes without a result.
        router->push("/start/4", [&](const QVariant &r) {
            result = r;
            ++calls;
        });
        router->push("/study");
        QCOMPARE(calls, 2);
        // The result was 42 from the first half of the test, so the second callback must have
        // overwritten it with an empty QVariant.
        QVERIFY(!result.isValid());
    }

    void popsModalsBeforePagesAndStopsAtTabRoots()
    {
        auto router = makeRouter();
        router->push("/home/news");
        auto *sheet = new QWidget;
        QVariant got;
        router->showModal(sheet, {true, true}, [&](const QVariant &r) { got = r; });
        QCOMPARE(router->currentPath(), QString("/home/news")); // a modal is not a route of its own
        // The news page sits in a tab stack and does not count here, so this is true only because
        // of the modal. Once the modal has been popped, the same question is answered with false.
        QVERIFY(router->canPopRoot());
        QVERIFY(router->pop("closed"));
        QCOMPARE(got.toString(), QString("closed"));
        QVERIFY(!router->canPopRoot());
        QVERIFY(router->pop());
        QCOMPARE(router->currentPath(), QString("/home"));
        // The first page of a tab cannot be popped: pop() returns false and the path stays as it
        // was.
        QVERIFY(!router->canPop());
        QVERIFY(!router->pop());
        QCOMPARE(router->currentPath(), QString("/home"));
    }

    void closeModalRemovesThatLayerOnly()
    {
        auto router = makeRouter();
        router->push("/start/1");
        auto *first = new QWidget;
        auto *second = new QWidget;
        router->showModal(first);
        router->showModal(second);
        // Closes the lower of the two layers while the upper one stays. The stack shows both as
        // "<modal>", so it cannot tell which one is left. The second closeModal(first) returning
        // false proves that it was the right one.
        QVERIFY(router->closeModal(first, 1));
        QCOMPARE(router->rootStackPaths(), (QStringList{"/", "/start/1", "<modal>"}));
        QVERIFY(!router->closeModal(first));
    }

    void popUntilEmptiesTheCurrentStack()
    {
        auto router = makeRouter();
        router->push("/home/news/5");
        // A predicate that accepts nothing pops down to the first page of the tab and no further.
        // In the second half popping stops at the first page accepted, so "/home/news" itself
        // stays open.
        router->popUntil([](const RouteData &) { return false; });
        QCOMPARE(router->tabStackPaths(0), QStringList{"/home"});
        router->push("/home/news/5");
        router->popUntil([](const RouteData &r) { return r.path == "/home/news"; });
        QCOMPARE(router->currentPath(), QString("/home/news"));
    }

    void observerSeesPushesPopsAndChanges()
    {
        auto router = makeRouter();
        Recorder recorder;
        router->addObserver(&recorder);
        router->push("/home");
        QCOMPARE(recorder.changes, QStringList{"/home"});
        // Drops the events of the opening push, so the list compared below holds only what the
        // sheets caused.
        recorder.events.clear();
        router->showModal(new QWidget, {true, true});
        router->showModal(new QWidget, {true, true});
        router->pop();
        // A sheet has no path of its own and is reported with that of the page shown under it,
        // "/home". The route beneath it in the root stack is "/" for the first sheet and the first
        // sheet itself, again "/home", for the second.
        QCOMPARE(recorder.events, (QStringList{"push /home (sheet) over /", "push /home (sheet) over /home",
                                               "pop /home to /home"}));
        QCOMPARE(recorder.changes, QStringList{"/home"}); // sheets change no route

        router->tabState()->setIndex(1);
        router->tabState()->setIndex(0);
        // Selecting the tab already shown reports nothing: three setIndex() calls add just two
        // changes.
        router->tabState()->setIndex(0);
        QCOMPARE(recorder.changes, (QStringList{"/home", "/study", "/home"}));
        QCOMPARE(router->rootStackPaths(), QStringList{"/"}); // switching tabs closed the sheet
    }

    void followsTabPathChanges()
    {
        auto router = makeRouter();
        router->push("/home/school/users");
        router->push("/study/1/2");
        m_tabPaths = QStringList{"/home", "/study", "/library"};
        router->rebuildTabs();
        QCOMPARE(router->tabState()->tabPaths(), m_tabPaths);
        // The shown tab survives the rebuild with its index and its stack, because "/study" is
        // still in the new list. Only the users tab at index 3 went away.
        QCOMPARE(router->tabState()->index(), 1);
        QCOMPARE(router->tabStackPaths(1), (QStringList{"/study", "/study/1/2"}));

        router->push("/library");
        m_tabPaths = QStringList{"/home", "/study"};
        router->rebuildTabs();
        QCOMPARE(router->tabState()->index(), 0); // the shown tab is gone
        QCOMPARE(router->currentPath(), QString("/home"));
    }

    // The service client's "/" (a refused session) lands on the tab frame afresh: nothing of the
    // pages open before stays beneath what it opens next.
    void theRootIsTheTabFrameAfresh()
    {
        auto router = makeRouter();
        router->push("/home/news/5");
        router->push("/study/3/7");
        router->push("/start/bookmarked");
        router->push("/");
        // Three things have to be undone by the push of "/": the bookmarks page above the frame,
        // the deeper pages of the first tab, and the choice of the second tab, which was the last
        // one shown.
        QCOMPARE(router->rootStackPaths(), QStringList{"/"});
        QCOMPARE(router->tabState()->index(), 0);
        QCOMPARE(router->tabStackPaths(0), QStringList{"/home"});
        QCOMPARE(router->currentPath(), QString("/home"));
        router->push("/viewer?image=a.png");
        QCOMPARE(router->rootStackPaths(), (QStringList{"/", "/viewer?image=a.png"}));
        QVERIFY(router->pop());
        QCOMPARE(router->currentPath(), QString("/home"));
    }

    void startsOnTheFirstTab()
    {
        auto router = makeRouter();
        router->push("/");
        QCOMPARE(router->currentPath(), QString("/home"));
        auto *frame = router->findChild<TabFrame *>();
        // Compares pointers: the state the frame found while it was being constructed must be the
        // very object that the router hands out.
        QVERIFY(frame && frame->state == router->tabState());
    }

    void widgetsReachTheirRouter()
    {
        auto router = makeRouter();
        router->push("/home");
        QWidget *page = router->currentPage();
        QCOMPARE(Router::of(page), router.get());
        // QCOMPARE needs the same type on both sides, so the router is cast to its Navigation base
        // first.
        QCOMPARE(Navigation::of(page), static_cast<Navigation *>(router.get()));
        QVERIFY(TabPageState::of(page));
    }

    void openPagesAreBuiltAgainOnceAfterASessionChange()
    {
        auto router = makeRouter();
        // Shown for real, because isVisible() further down is false for a child of a hidden
        // window.
        router->show();
        router->push("/home/school/users/9");
        int closed = 0;
        router->push("/messages/7", [&](const QVariant &) { ++closed; });
        auto *sheet = new QWidget;
        router->showModal(sheet, {true, true});
        QPointer<QWidget> chat = router->currentPage();
        QPointer<QWidget> users = router->findChildren<NamedPage *>().value(0);
        // The tab holds several pages, so the search goes by path to find the guarded one. That
        // page has to disappear in the rebuild.
        for (NamedPage *page : router->findChildren<NamedPage *>())
            if (page->route.path == "/home/school/users")
                users = page;
        QVERIFY(users);

        m_allowAdmin = false; // the users page's guard now sends elsewhere
        // Two requests in the same turn must end in a single rebuild. If both were carried out,
        // the list of built pages below would hold each path twice.
        router->rebuildPages();
        router->rebuildPages();
        QCOMPARE(router->currentPage(), chat.data()); // not before the next turn
        g_built.clear();
        QCoreApplication::processEvents();

        // The root stack is rebuilt before the tab, each from the bottom up. "/home/school/users"
        // drops out because its guard now redirects to "/home/school", which is already open.
        // Unlike in a push, this does not stop there: "/home/school/users/9" is still built.
        QCOMPARE(g_built, (QStringList{"/messages", "/messages/7", "/home", "/home/school", "/home/school/users/9"}));
        QCOMPARE(router->tabStackPaths(0), (QStringList{"/home", "/home/school", "/home/school/users/9"}));
        QCOMPARE(router->rootStackPaths(), (QStringList{"/", "/messages", "/messages/7", "<modal>"}));
        // Keeps the event loop turning until both old widgets are really deleted.
        QTRY_VERIFY(!chat && !users);
        auto *fresh = qobject_cast<NamedPage *>(router->currentPage());
        QVERIFY(fresh && fresh->isVisible());
        QCOMPARE(fresh->route.fullPath, QString("/messages/7"));
        QVERIFY(sheet->isVisible());
        QCOMPARE(router->childAt(router->rect().center()), sheet); // the modal layer stays above

        // The first pop closes the sheet, the second the rebuilt "/messages/7". The callback given
        // to the original push must have moved over to the new page to be counted.
        QVERIFY(router->pop());
        QVERIFY(router->pop());
        QCOMPARE(closed, 1); // the push still completes when its rebuilt page closes
        QCOMPARE(router->currentPath(), QString("/messages"));
        g_built.clear();
        QCoreApplication::processEvents();
        // A further turn builds nothing, so the earlier double request left no second rebuild
        // waiting.
        QVERIFY(g_built.isEmpty());

        // A page opened after the change is built for the new session already.
        router->rebuildPages();
        // Pushed while a rebuild is still waiting. Its page is built during the push, before the
        // list is cleared, so it must be missing from what the next turn builds, while the older
        // pages are all there.
        router->push("/messages/8");
        g_built.clear();
        QCoreApplication::processEvents();
        QCOMPARE(g_built, (QStringList{"/messages", "/home", "/home/school", "/home/school/users/9"}));
    }

    void aPageThatNavigatesWhileBuiltIsHandledAfterwards()
    {
        RouteMap map = makeMap();
        map.add("/bounce", [](const RouteData &) {
            return Page::plain("bounce", [](QWidget *parent) {
                auto *w = new QWidget(parent);
                // Navigates before the factory has handed over its widget, so the outer push is
                // still running. Once both are done, "/library" has to be the current page and not
                // "/bounce".
                Router::of(w)->push("/library");
                return w;
            });
        });
        auto router = makeRouter();
        router->setRouteMap(map);
        router->push("/bounce");
        QCOMPARE(router->currentPath(), QString("/library"));
    }
};

// The .moc include that follows is needed because the classes with Q_OBJECT are declared in a
// .cpp, not in a header.
VELORA_TEST_MAIN(TestRouter)
#include "tst_router.moc"
