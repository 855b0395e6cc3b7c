/*
 * Checks the main page of the tests tab: its tiles and where they lead, a change of category,
 * failures, the locks a guest sees and the dialogs in front of personal tests. A case scripts the
 * catalogue answer, opens the application at "/testings", takes the page from a global key and
 * waits for a tile or a notice before acting on it. Where a tap led is read from the router, and
 * dialogs are read from its overlay. The category travels through the store: an answer's category
 * is written there, and a first load or a pull reads it back.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "catalogue_fixture.h"
#include "src/shared/category_block.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/theme.h"
#include "src/global_keys.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/testings/testings_index_view.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/overlay.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"


using namespace catalogue_fixture;

namespace {

// The whole first text must match; the subtitle is not looked at. Null means that no such tile is
// shown, which serves both to wait for a tile and to check that one is absent.
PanelButtonM *tileTitled(const QWidget *root, const QString &title)
{
    for (PanelButtonM *tile : shown<PanelButtonM>(root))
        if (texts(tile).value(0) == title)
            return tile;
    return nullptr;
}

} // namespace

class TestingsIndexTest : public QObject
{
    Q_OBJECT
    FakeService m_service;

    AppWindow m_app;

    // The real frame: the tab opens on "/testings" and tests go on the root stack above it.
    Router *open()
    {
        // Opening starts the first load, so the answer has to be scripted before this call.
        m_app.open(QStringLiteral("/testings"), {1280, 900});
        return m_app->router();
    }
    static TestingsIndexView *view(Router *) { return testingsIndexKey.currentState(); }
    // The prefix also matches the lists below a category, such as "/testings/23/themes", so the
    // number is useful only in cases that stay on this page.
    int catalogueRequests() const
    {
        int n = 0;
        for (const FakeRequest &r : m_service.requests())
            n += r.path.startsWith("/api/mobile/v2/testings/");
        return n;
    }
    // Later matches overwrite earlier ones. Without a match the result is a default request, and a
    // comparison of its path then fails.
    const FakeRequest lastCatalogueRequest() const
    {
        FakeRequest last;
        for (const FakeRequest &r : m_service.requests())
            if (r.path.startsWith("/api/mobile/v2/testings/"))
                last = r;
        return last;
    }
    // The full path keeps the query, which the test of frequent mistakes needs:
    // "/start/most-failed?category_id=23".
    static QString shownPath(Router *router) { return router->currentRoute().fullPath; }

private slots:
    // The window closes before the next init() empties the service and the store under it.
    void cleanup() { m_app.reset(); }

    void init()
    {
        m_service.clear();
        store_fixture::reset();
        // Set again for each case, so that widgets are checked in their final state and not
        // partway through an animation.
        Theme::instance()->setAnimated(false);
        signIn();
    }

    void freshInstallAsksForCategoryZeroAndRemembersTheAnswersCategory()
    {
        // The 200 ms delay keeps the load open long enough for the spinner in the bar to be seen.
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id", FakeResponse::json(catalogue(23)).delayed(200));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(page->isLoading());
        QTRY_COMPARE(shown<Spinner>(page->scaffold()->appBar()).size(), 1);
        QTRY_VERIFY(!page->isLoading());
        // The first request is taken and not the last: a refetch could follow, and by then
        // category 23 would be stored and 0 no longer asked for.
        const FakeRequest request = m_service.requests().first();
        QCOMPARE(request.path, QString("/api/mobile/v2/testings/0"));
        QCOMPARE(request.queryValue("platform"), QString("windows"));
        QVERIFY(request.hasQueryItem("v"));
        QCOMPARE(KeyValueStore::get("default").read("selected_category").toInteger(), 23);
        QTRY_VERIFY(shown<Spinner>(page->scaffold()->appBar()).isEmpty());
        QTRY_COMPARE(shown<CategoryBlock>(page).size(), 1);
        QVERIFY(shown<GuestNotify>(page).isEmpty());
        QCOMPARE(page->solvedPercent(), 46);
        QCOMPARE(page->toSolve(), 65);

        // The tiles and their subtitles, in order.
        QStringList titles;
        for (PanelButtonM *tile : shown<PanelButtonM>(page))
            titles << texts(tile).join(" | ");
        // The first six tiles come from the answer: next theme and themes, next ticket and
        // tickets, then the two extra tests. The last two are not in the answer; the page adds
        // them itself.
        QCOMPARE(titles, (QStringList{"Дорожные знаки | Следующая тема", "Все темы | 25 тем, 40% изучено",
                                      "Билет 7 | Следующий билет", "Все билеты | 40 билетов, 100% изучено", "Марафон | Все вопросы",
                                      "Сложные | Для опытных", "Мои ошибки | Самые частые ошибки",
                                      "Тест из закладок | Избранные вопросы из профиля"}));
        // Themes stand at 40 percent, so the tile still offers to go on.
        QCOMPARE(tileTitled(page, "Дорожные знаки")->markKind(), QString("play"));
        QCOMPARE(tileTitled(page, "Билет 7")->markKind(), QString("check")); // 100 %: full ring with a check
        QVERIFY(!tileTitled(page, "Сложные")->looksUsable());
        QVERIFY(tileTitled(page, "Марафон")->looksUsable());
    }

    void tilesLeadToTheirPages()
    {
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(23));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        tileTitled(page, "Все темы")->tap();
        QTRY_COMPARE(shownPath(router), QString("/testings/23/themes"));
        router->pop();
        QTRY_COMPARE(shownPath(router), QString("/testings"));
        // The tile is looked up again after each return, because the page may have loaded and
        // rebuilt its tiles in the meantime.
        QTRY_VERIFY(tileTitled(page, "Дорожные знаки"));
        tileTitled(page, "Дорожные знаки")->tap();
        // 2301 is the id of the next theme, 23 * 100 + 1.
        QTRY_COMPARE(shownPath(router), QString("/start/2301"));
        router->pop();
        QTRY_VERIFY(tileTitled(page, "Марафон"));
        tileTitled(page, "Марафон")->tap();
        // An extra test is opened by its own id, which need not be a number.
        QTRY_COMPARE(shownPath(router), QString("/start/marathon"));
        router->pop();
        QTRY_VERIFY(tileTitled(page, "Сложные"));
        tileTitled(page, "Сложные")->tap(); // unavailable for a learner: nothing
        // Gives a wrong navigation or dialog time to happen before its absence is checked.
        QTest::qWait(20);
        QCOMPARE(shownPath(router), QString("/testings"));
        QVERIFY(Overlay::of(router)->routes().isEmpty());
    }

    void pickingAnotherCategoryShowsPlaceholdersThenItsTilesAndIgnoresCallsMeanwhile()
    {
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(23));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_COMPARE(shown<CategoryBlock>(page).size(), 1);
        QTRY_VERIFY(!page->isLoading());
        QTest::qWait(50); // the route observer's refetch of the first show, if it comes late
        QTRY_VERIFY(!page->isLoading());
        const int before = catalogueRequests();
        // Only the answer to the pick is slow: 400 ms leave time for the placeholder checks, the
        // second click and the extra fetch().
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id", FakeResponse::json(catalogue(21)).delayed(400));
        CategoryBlock *block = page->categoryBlock();
        const int cd = 1; // the strip's second entry is category 21
        QVERIFY(block->stripItems().size() > cd);
        QTest::mouseClick(block->stripItems()[cd], Qt::LeftButton);
        QTRY_VERIFY(page->isSwitching());
        // What belonged to the old category is dropped as soon as the switch begins, not when the
        // new answer arrives.
        QVERIFY(page->extra().isEmpty());
        QTRY_COMPARE(shown<TextShimmerPlaceholder>(page).size(), 4);
        // Four bars of this height stand in for the tiles while the switch runs.
        for (TextShimmerPlaceholder *bar : shown<TextShimmerPlaceholder>(page))
            QCOMPARE(bar->height(), 76);
        QVERIFY(shown<PanelButtonM>(page).isEmpty());
        // During the load: another pick and another fetch send nothing.
        QTest::mouseClick(block->stripItems()[2], Qt::LeftButton);
        page->fetch();
        QTRY_VERIFY(!page->isLoading());
        // The single added request is the first pick. The second click and fetch() fell into its
        // load and were not made up for afterwards, so the page ends on 21.
        QCOMPARE(catalogueRequests(), before + 1);
        QCOMPARE(lastCatalogueRequest().path, QString("/api/mobile/v2/testings/21"));
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        QVERIFY(shown<TextShimmerPlaceholder>(page).isEmpty());
        QCOMPARE(page->category()->id, 21);
        QCOMPARE(KeyValueStore::get("default").read("selected_category").toInteger(), 21);
    }

    void firstFailureShowsOnlyTheErrorAndAPullRetriesTheStoredCategory()
    {
        // Stands for a choice made in an earlier run; without it the path would ask for 0.
        KeyValueStore::get("default").write("selected_category", QStringLiteral("21"));
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id", FakeResponse::error(500, "Сервис недоступен"));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_COMPARE(shown<ErrorContainer>(page).size(), 1);
        QCOMPARE(shown<ErrorContainer>(page).first()->message(), QString("Сервис недоступен"));
        // No answer has arrived yet, so there is no category to draw and no tile to keep.
        QVERIFY(shown<CategoryBlock>(page).isEmpty());
        QVERIFY(shown<PanelButtonM>(page).isEmpty());
        QCOMPARE(lastCatalogueRequest().path, QString("/api/mobile/v2/testings/21"));

        // A late refetch has to be over before counting: it would spoil the count, and a pull
        // during a load would send nothing.
        QTest::qWait(50);
        QTRY_VERIFY(!page->isLoading());
        const int before = catalogueRequests();
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(21));
        // Goes through the pull gesture's controller instead of fetch(), so the end of the refresh
        // can be checked as well.
        page->refreshController()->requestRefresh();
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        QCOMPARE(catalogueRequests(), before + 1);
        QCOMPARE(lastCatalogueRequest().path, QString("/api/mobile/v2/testings/21"));
        QVERIFY(shown<ErrorContainer>(page).isEmpty());
        // The controller has to return to rest once the load ends, or the page would go on showing
        // a refresh.
        QVERIFY(!page->refreshController()->isRefreshing());
    }

    // Three ways to fail after a good load. An error answer shows the message of the service, a
    // dropped connection shows a fixed text about the network, and an answer that lacks its totals
    // shows the general unknown error.
    void laterFailureKeepsTheTilesUnderTheError_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("error of the answer") << FakeResponse::error(400, "Категория закрыта") << "Категория закрыта";
        QTest::newRow("dropped connection") << FakeResponse::drop()
                                            << "Отсутствует подключение к сети. Для подключения к базе вопросов и профилю необходимо активное соединение.";
        QJsonObject noTotals = catalogue(23);
        noTotals.remove("totals");
        QTest::newRow("totals missing") << FakeResponse::json(noTotals) << "Неизвестная ошибка";
    }
    void laterFailureKeepsTheTilesUnderTheError()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, text);
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(23));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        // fetch() is ignored while a load runs, so the failing one must start from rest.
        QTRY_VERIFY(!page->isLoading());
        KeyValueStore::get("default").write("selected_category", 23);
        // Takes the place of the good answer for the next request; the page keeps what it already
        // loaded.
        m_service.onResponse("GET", "/api/mobile/v2/testings/:id", answer);
        page->fetch();
        QTRY_COMPARE(shown<ErrorContainer>(page).size(), 1);
        QCOMPARE(shown<ErrorContainer>(page).first()->message(), text);
        // The failed answer must not clear the tiles of the first load, not even when it arrived
        // as JSON without totals.
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        QCOMPARE(shown<CategoryBlock>(page).size(), 1);
    }

    void answerWithoutTicketsOrExtraDropsTheirTiles()
    {
        QJsonObject answer = catalogue(23);
        // Without "sets" both ticket tiles go, the next one and the overall one; without "extra"
        // there is no marathon.
        answer.remove("sets");
        answer.remove("extra");
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", answer);
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(tileTitled(page, "Все темы"));
        QVERIFY(!tileTitled(page, "Все билеты"));
        QVERIFY(!tileTitled(page, "Билет 7"));
        QVERIFY(!tileTitled(page, "Марафон"));
        // Does not depend on the answer, so it has to be there even when other tiles are missing.
        QVERIFY(tileTitled(page, "Мои ошибки"));
    }

    void learnersUnavailableNextThemeIsGreyedAndDoesNothing()
    {
        // The second argument locks just the next theme; the ticket stays available.
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(23, false));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(tileTitled(page, "Дорожные знаки"));
        PanelButtonM *next = tileTitled(page, "Дорожные знаки");
        QVERIFY(!next->looksUsable());
        QCOMPARE(next->markKind(), QString("icon")); // the lock, no ring
        next->tap();
        QTest::qWait(20);
        QCOMPARE(shownPath(router), QString("/testings"));
        // A signed-in learner gets no dialog here, while a guest tapping the same tile is invited
        // to sign in.
        QVERIFY(Overlay::of(router)->routes().isEmpty());
    }

    void guestSeesTheNoticeAndLocksThatInviteToSignIn()
    {
        // Takes back the sign-in of init() before the page is opened.
        store_fixture::reset();
        QJsonObject answer = catalogue(23, false);
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", answer);
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_COMPARE(shown<GuestNotify>(page).size(), 1);
        QTRY_VERIFY(tileTitled(page, "Мои ошибки"));
        // Two personal tests, which need an account, and two items the answer marks unavailable.
        // For a guest the four behave alike: greyed, with a lock, and a tap opens the invitation.
        for (const QString &title : {QStringLiteral("Мои ошибки"), QStringLiteral("Тест из закладок"), QStringLiteral("Дорожные знаки"),
                                     QStringLiteral("Сложные")}) {
            PanelButtonM *tile = tileTitled(page, title);
            QVERIFY2(!tile->looksUsable(), qPrintable(title));
            QCOMPARE(tile->markKind(), QString("icon"));
            tile->tap();
            QTRY_COMPARE(Overlay::of(router)->routes().size(), 1);
            QVERIFY(texts(Overlay::of(router)->routes().first()).contains("Войдите или зарегистрируйтесь"));
            Overlay::of(router)->popTopRoute();
            // Waits until the dialog is gone, or it would pass for the one the next tile has to
            // open.
            QTRY_VERIFY(Overlay::of(router)->routes().isEmpty());
        }
        QCOMPARE(shownPath(router), QString("/testings"));
        tileTitled(page, "Марафон")->tap(); // available ones open as usual
        QTRY_COMPARE(shownPath(router), QString("/start/marathon"));
    }

    // The button column holds the object name of a button in the dialog. The bookmarks dialog has
    // two, one to start the test and one to manage the list, so the same tile leads to two paths.
    // The test of frequent mistakes also carries the category of the page in its query.
    void personalTestDialogsCloseBeforeTheirPageOpens_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::newRow("most failed") << "Мои ошибки" << "mostFailedStart" << "/start/most-failed?category_id=23";
        QTest::newRow("bookmarked") << "Тест из закладок" << "bookmarksStart" << "/start/bookmarked";
        QTest::newRow("manage bookmarks") << "Тест из закладок" << "bookmarksManage" << "/bookmarks";
    }
    void personalTestDialogsCloseBeforeTheirPageOpens()
    {
        QFETCH(QString, tile);
        QFETCH(QString, button);
        QFETCH(QString, path);
        m_service.onJson("GET", "/api/mobile/v2/testings/:id", catalogue(23));
        Router *router = open();
        TestingsIndexView *page = view(router);
        QTRY_VERIFY(tileTitled(page, tile));
        tileTitled(page, tile)->tap();
        Overlay *overlay = Overlay::of(router);
        QTRY_COMPARE(overlay->routes().size(), 1);
        // The dialog repeats the name of the tile, which shows that the tap opened the right one.
        QVERIFY(texts(overlay->routes().first()).contains(tile));
        // Found by object name and type; null if either differs, so it is checked before the
        // press.
        auto *start = overlay->routes().first()->findChild<PrimaryButton *>(button);
        QVERIFY(start);
        start->press();
        QTRY_COMPARE(shownPath(router), path);
        // The new page alone is not enough: a dialog left on the overlay would still cover it.
        QTRY_VERIFY(overlay->routes().isEmpty());
    }
};

VELORA_TEST_MAIN(TestingsIndexTest)
#include "tst_testings_index.moc"
