/*
 * Checks the list of themes or tickets of one category: placeholders, sort buttons, locked items,
 * reloads, and empty and failed states. open() shows the list in the application window and view()
 * then gets the page from a global key. Counts and queries are taken from the requests recorded by
 * the service, narrowed to paths ending in "/themes" or "/sets". The page may fetch once more
 * after its first load, so cases that need an exact count call settle() first, which moves m_base,
 * the point from which requests are counted.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "catalogue_fixture.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/global_keys.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/testings/exams_index_view.h"
#include "src/testings/parts/exams_sort_control.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/overlay.h"
#include "toolkit/router/router.h"


using namespace catalogue_fixture;

namespace {

QJsonObject list(const QJsonArray &items) { return {{"exams", items}}; }

// One item of each kind: with results, available without results, and locked.
QJsonArray threeThemes()
{
    return {theme(11, "Общие положения", true, stat(7, 3)), theme(12, "Дорожные знаки", true), theme(13, "Разметка", false)};
}

// Asks the page for its current buttons on each call, so no pointer is kept across a rebuild.
// Callers use the result unchecked, so the field has to be one the control has, such as "base",
// "success" or "count".
ExamsSortButton *button(ExamsIndexView *view, const QString &field)
{
    for (ExamsSortButton *b : view->sortControl()->buttons())
        if (b->field() == field)
            return b;
    return nullptr;
}

} // namespace

class ExamsIndexTest : public QObject
{
    Q_OBJECT
    FakeService m_service;

    AppWindow m_app;

    // The real frame: the list in the tests tab, tests on the root stack above it.
    Router *open(const QString &path = "/testings/23/themes")
    {
        m_app.open(path, {1280, 900});
        return m_app->router();
    }
    // The key has a page to give only after open() has shown it.
    static ExamsIndexView *view(Router *) { return examsIndexKey.currentState(); }
    // Other requests the application may send are left out, so they cannot disturb the counts.
    QList<FakeRequest> listRequests() const
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : m_service.requests())
            if (r.path.endsWith("/themes") || r.path.endsWith("/sets"))
                out << r;
        return out;
    }
    // Counts from m_base, while listRequests() itself returns everything since init().
    int listRequestCount() const { return int(listRequests().size()) - m_base; }
    // Number of list requests to skip. It stays 0 in a case that does not call settle(), and the
    // first load is then counted too.
    int m_base = 0;
    // Lets the first load and a late refetch of the route observer end; counts from there.
    void settle(ExamsIndexView *page)
    {
        // A late refetch gets time to begin before isLoading() is read; reading it at once could
        // hit the gap between two loads.
        QTest::qWait(50);
        QTRY_VERIFY(!page->isLoading());
        // The rebuild that follows a load is queued, so the event loop has to run once more before
        // buttons and tiles are touched.
        QTest::qWait(5);
        m_base = int(listRequests().size());
    }
    // Drops "&v=" and what follows, so the comparisons depend only on the filter, the sort field
    // and the direction. Requests from before settle() are skipped.
    QStringList queries() const
    {
        QStringList out;
        for (const FakeRequest &r : listRequests().mid(m_base))
            out << r.rawQuery.section("&v=", 0, 0);
        return out;
    }

private slots:
    void cleanup()
    {
        // The page goes first, while the service it talks to is still set up.
        m_app.reset();
        m_base = 0;
    }

    void init()
    {
        m_service.clear();
        store_fixture::reset();
        Theme::instance()->setAnimated(false);
        signIn();
    }

    void firstLoadAsksInTheServiceOrderWithPlaceholdersUntilItEnds()
    {
        // The 300 ms delay leaves time to see the placeholders and the busy mark before the tiles
        // replace them.
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id/themes", FakeResponse::json(list(threeThemes())).delayed(300));
        Router *router = open();
        ExamsIndexView *page = view(router);
        QTRY_COMPARE(shown<TextShimmerPlaceholder>(page).size(), 6);
        QCOMPARE(shown<TextShimmerPlaceholder>(page).first()->height(), 80);
        QCOMPARE(button(page, "base")->markKind(), QString("busy"));
        QTRY_COMPARE(shown<PanelButtonM>(page).size(), 3);
        QVERIFY(shown<TextShimmerPlaceholder>(page).isEmpty());
        QCOMPARE(listRequests().last().path, QString("/api/mobile/v2/testings/23/themes"));
        // Compared as raw text because the order of the items is checked here, not only their
        // values.
        QVERIFY(listRequests().last().rawQuery.startsWith("f=1&sortby=base&sort=asc"));
        QVERIFY(listRequests().last().hasQueryItem("v"));
        QCOMPARE(page->scaffold()->appBar()->title(), QString("Тестирования по темам"));
        QTRY_COMPARE(button(page, "base")->markKind(), QString("asc"));
        QCOMPARE(button(page, "success")->markKind(), QString("both"));

        const auto tiles = shown<PanelButtonM>(page);
        QCOMPARE(texts(tiles[0]).value(0), QString("Общие положения"));
        QCOMPARE(tiles[0]->markKind(), QString("stats"));
        // 7 right and 3 wrong answers fill 7 / (7 + 3) of the ring.
        QCOMPARE(tiles[0]->ringFill(), 0.7);
        QCOMPARE(tiles[1]->markKind(), QString("stats")); // no statistics: 0 and 0
        QCOMPARE(tiles[1]->ringFill(), 0.0);
        QCOMPARE(tiles[2]->markKind(), QString("icon")); // the lock, no counts
        QVERIFY(!tiles[2]->looksUsable());
    }

    void sortTapsFlipTheActiveFieldAndStartOthersAscending()
    {
        m_service.onJson("GET", "/api/mobile/v2/testings/:id/themes", list(threeThemes()));
        Router *router = open();
        ExamsIndexView *page = view(router);
        settle(page);
        // "base" is active at the start, so the first tap on "success" begins ascending, the
        // second turns it to descending and the third back. "count" and "base" then begin
        // ascending, although "base" had been active before.
        for (const char *field : {"success", "success", "success", "count", "base"}) {
            // A choice made during a load is put off and a later one replaces it, so without this
            // wait five taps would not give five requests.
            QTRY_VERIFY(!page->isLoading());
            QTest::qWait(5); // the rebuild queued by the load's end
            button(page, field)->tap();
        }
        QTRY_COMPARE(listRequestCount(), 5);
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(queries(), (QStringList{"f=1&sortby=success&sort=asc", "f=1&sortby=success&sort=desc",
                                         "f=1&sortby=success&sort=asc", "f=1&sortby=count&sort=asc", "f=1&sortby=base&sort=asc"}));
    }

    void sortChosenDuringASlowLoadIsLoadedWhenItEnds()
    {
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id/themes", FakeResponse::json(list(threeThemes())).delayed(400));
        Router *router = open();
        ExamsIndexView *page = view(router);
        // settle() is not used here, because the first load itself has to be the slow one; it
        // counts as request number one.
        QTRY_COMPARE(listRequestCount(), 1);
        QVERIFY(page->isLoading());
        // The direction comes first and the field second. The chosen field changes at once, while
        // the request waits for the running load to end.
        page->sortChanged("asc", "success");
        page->sortChanged("desc", "count"); // only the latest choice counts
        QCOMPARE(page->sortField(), QString("count"));
        QCOMPARE(listRequestCount(), 1);
        QTRY_COMPARE(listRequestCount(), 2);
        QTRY_VERIFY(!page->isLoading());
        // Leaves room for a third request, which would mean that the replaced choice was loaded as
        // well.
        QTest::qWait(50);
        QCOMPARE(queries(), (QStringList{"f=1&sortby=base&sort=asc", "f=1&sortby=count&sort=desc"}));
    }

    void guestSortsOnlyByOrderAndLockedItemsInviteToSignIn()
    {
        // Undoes the sign-in of init(), so the page opens for a guest.
        store_fixture::reset();
        m_service.onJson("GET", "/api/mobile/v2/testings/:id/themes", list(threeThemes()));
        Router *router = open();
        ExamsIndexView *page = view(router);
        QTRY_COMPARE(shown<PanelButtonM>(page).size(), 3);
        settle(page);
        QCOMPARE(button(page, "success")->markKind(), QString());
        QVERIFY(!button(page, "count")->isUsable());
        Overlay *overlay = Overlay::of(router);
        // The button is not usable for a guest but still answers a tap: it opens a dialog on the
        // overlay, and the sort and the request count stay as they were.
        button(page, "success")->tap();
        QTRY_COMPARE(overlay->routes().size(), 1);
        overlay->popTopRoute();
        // The old dialog has to be gone before the next tap, or it would satisfy the next check
        // for one open route.
        QTRY_VERIFY(overlay->routes().isEmpty());
        QCOMPARE(page->sortField(), QString("base"));
        QCOMPARE(listRequestCount(), 0);
        shown<PanelButtonM>(page)[2]->tap();
        QTRY_COMPARE(overlay->routes().size(), 1);
        QVERIFY(texts(overlay->routes().first()).contains("Войдите или зарегистрируйтесь"));
    }

    void closingAStartedTestReloadsTheListOnce()
    {
        m_service.onJson("GET", "/api/mobile/v2/testings/:id/themes", list(threeThemes()));
        Router *router = open();
        ExamsIndexView *page = view(router);
        QTRY_COMPARE(shown<PanelButtonM>(page).size(), 3);
        settle(page);
        // Moves away from the default sort, so the reload at the end can show that the choice was
        // kept.
        page->sortChanged("desc", "success");
        QTRY_COMPARE(listRequestCount(), 1);
        QTRY_VERIFY(!page->isLoading());
        QTRY_COMPARE(shown<PanelButtonM>(page).size(), 3);
        shown<PanelButtonM>(page)[0]->tap();
        QTRY_COMPARE(router->currentPath(), QString("/start/11"));
        router->pop();
        // The first counted request was the change of sort and the second is the reload after the
        // test is closed.
        QTRY_COMPARE(listRequestCount(), 2);
        // The check above passes as soon as the second request is seen; a third one needs this
        // time to show up.
        QTest::qWait(50);
        QCOMPARE(listRequestCount(), 2);
        QCOMPARE(queries().last(), QString("f=1&sortby=success&sort=desc")); // the same sort
    }

    void emptyAndFailedLoads()
    {
        // Uses tickets instead of themes, so the other list path is covered too.
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id/sets", FakeResponse::error(500, "Сервис недоступен"));
        Router *router = open("/testings/21/sets");
        ExamsIndexView *page = view(router);
        QTRY_COMPARE(shown<ErrorContainer>(page).size(), 1);
        QCOMPARE(shown<ErrorContainer>(page).first()->message(), QString("Сервис недоступен"));
        QVERIFY(shown<EmptyFolder>(page).isEmpty()); // the first failure: sort control and error only
        QVERIFY(page->sortControl()->isVisibleTo(page));
        QCOMPARE(listRequests().last().path, QString("/api/mobile/v2/testings/21/sets"));

        // Answering the same pattern again replaces the failure; the next good load, even an empty
        // one, has to take the error away.
        m_service.onJson("GET", "/api/mobile/v2/testings/:id/sets", list({}));
        page->fetch();
        QTRY_COMPARE(shown<EmptyFolder>(page).size(), 1);
        QVERIFY(texts(shown<EmptyFolder>(page).first()).contains("Нет тестирований"));
        QVERIFY(shown<ErrorContainer>(page).isEmpty());

        m_service.onJson("GET", "/api/mobile/v2/testings/:id/sets", list(threeThemes()));
        page->fetch();
        QTRY_COMPARE(shown<PanelButtonM>(page).size(), 3);
        // A web page in place of JSON has to count as a failed load, just like a status of 500.
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id/sets", FakeResponse::html());
        page->fetch();
        QTRY_COMPARE(shown<ErrorContainer>(page).size(), 1);
        QCOMPARE(shown<PanelButtonM>(page).size(), 3); // the list stays under the error
    }
};

VELORA_TEST_MAIN(ExamsIndexTest)
#include "tst_exams_index.moc"
