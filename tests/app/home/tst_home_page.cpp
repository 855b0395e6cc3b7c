/*
 * Runs the home page against a fake service with scripted answers and checks what becomes of them
 * in the store, in the page's state and in its widgets. Most tests follow one path: script the
 * answer, let openPage() construct the page and wait for its first fetch, then inspect the result.
 * Two tests open the whole app window instead, because they need the router, the tabs or the
 * overlay. The answer has to be scripted before the page exists, since construction already starts
 * a fetch, and a fetch requested while another runs is dropped, so tests that count requests first
 * wait until the page is idle.
 */
#include "support/app_window.h"
#include "support/records_fixture.h"
#include "support/test_main.h"

#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/velora_app.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "src/home/parts/app_bar_buttons.h"
#include "src/home/parts/driving_block.h"
#include "src/home/parts/home_tile.h"
#include "src/schedule/calendar/event/modals/event_show_modal.h"
#include "src/schedule/events/schedule_event_display.h"
#include "toolkit/overlay.h"
#include "src/home/parts/server_notice.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using records_fixture::fixture;

namespace {

// A complete successful answer, which tests copy and then change or cut down. The null exam
// percentage is there to be stored as null, and the notify counters add up to 3 + 1 + 0 = 4, the
// value the home badge is tested for.
QJsonObject homeAnswer()
{
    return QJsonObject{
        {"battle", QJsonValue::Null},
        {"battles_today", 2},
        {"battles_enable", true},
        {"server_messages", QJsonArray{"Плановые работы в субботу"}},
        {"quiz", fixture("quiz_question.json")},
        {"school", fixture("school.json")},
        {"progress", QJsonObject{{"progress_category_id", 23}, {"progress_study_percent", 46},
                                 {"progress_exams_percent", QJsonValue::Null}}},
        {"notify", QJsonObject{{"notify_messages", 3}, {"notify_news", 1}, {"scoring", 0}}},
    };
}

KeyValueStore &store() { return KeyValueStore::get("default"); }

// Objects are stored as JSON text. A missing key or unreadable text gives an empty object here, so
// a comparison fails on the value and the helper itself does not crash.
QJsonObject storedObject(const char *key)
{
    return QJsonDocument::fromJson(store().read(key).toString().toUtf8()).object();
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT
    FakeService m_service;

    // Returns a page whose first fetch has finished, successfully or not; the caller owns it. The
    // spy is attached after construction and still sees the signal because the answer arrives in a
    // later turn of the event loop.
    std::unique_ptr<HomePage> openPage()
    {
        auto page = std::make_unique<HomePage>(homeIndexKey);
        QSignalSpy done(page.get(), &HomePage::fetched);
        // On failure QTRY_COMPARE does a bare return, which would not compile in a function that
        // returns a pointer. The lambda absorbs it, so after a timeout the test goes on with the
        // page as it is.
        [&] { QTRY_COMPARE(done.count(), 1); }();
        return page;
    }

private slots:
    // One fake service lives as long as the test object, so its scripted answers and recorded
    // requests must be cleared before each run, or the request counts would add up.
    void init()
    {
        store_fixture::reset();
        m_service.clear();
    }

    void storesTheAnswersParts()
    {
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        auto page = openPage();
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), 1);
        QVERIFY(!page->errorText());
        // The fallback of -1 cannot be a real count, so an unset value shows up as a mismatch.
        QCOMPARE(page->battlesToday().value_or(-1), 2);
        QVERIFY(page->battlesEnabled());
        QCOMPARE(page->serverMessages(), QStringList{"Плановые работы в субботу"});
        QCOMPARE(page->quiz()->id, 77);
        QCOMPARE(storedObject("quiz").value("id").toInt(), 77);
        QCOMPARE(storedObject("school").value("id"), fixture("school.json").value("id"));
        QCOMPARE(store().read("progress_study_percent").toInt(), 46);
        // A null percentage must read back as null and not turn into 0, which would mean a real
        // result.
        QVERIFY(store().read("progress_exams_percent").isNull());
        QCOMPARE(store().read("notify_messages").toInt(), 3);
        QCOMPARE(store().read("scoring").toInt(), 0);
    }

    void absentQuizAndSchoolAreRemoved()
    {
        // Both keys are filled beforehand, so their absence at the end shows that the null parts
        // were actively removed.
        store().write("quiz", "{}");
        store().write("school", "{}");
        QJsonObject answer = homeAnswer();
        answer["quiz"] = QJsonValue::Null;
        answer["school"] = QJsonValue::Null;
        m_service.onJson("GET", "/api/mobile/v2/home", answer);
        auto page = openPage();
        QVERIFY(!page->quiz());
        QVERIFY(!store().contains("quiz"));
        QVERIFY(!store().contains("school"));
    }

    void aGuestsEarlierAnswerIsMergedIn_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QJsonArray>("answered");
        QTest::newRow("guest with an answer") << false << QJsonValue(QJsonArray{2}) << QJsonArray{2};
        // A stored value that is not an array is ignored and the answered list from the fixture,
        // [1], stays. The signed-in row ends the same way although its stored value is valid.
        QTest::newRow("guest with something else") << false << QJsonValue("2") << QJsonArray{1};
        QTest::newRow("signed in") << true << QJsonValue(QJsonArray{2}) << QJsonArray{1};
    }
    void aGuestsEarlierAnswerIsMergedIn()
    {
        QFETCH(bool, signedIn);
        QFETCH(QJsonValue, stored);
        QFETCH(QJsonArray, answered);
        if (signedIn)
            store().write("token", "t");
        // The key is the word "quiz" followed by the id of the fixture's question, 77.
        store().write("quiz77", stored);
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        // The page is dropped at once, as the merged question is read from the store.
        openPage();
        QCOMPARE(storedObject("quiz").value("issue").toObject().value("answered").toArray(), answered);
    }

    void aFailureBecomesTheErrorTextAndKeepsEarlierWrites()
    {
        QJsonObject answer = homeAnswer();
        // Without this part the handling fails midway: the quiz has been written by then, the
        // notify counters have not. The checks below pin that order, so moving the steps around
        // changes what a broken answer leaves behind.
        answer.remove("progress");
        m_service.onJson("GET", "/api/mobile/v2/home", answer);
        auto page = openPage();
        QVERIFY(page->errorText());
        QVERIFY(store().contains("quiz"));
        QVERIFY(!store().contains("notify_messages"));
        QVERIFY(!page->isLoading());

        // The second failure comes from the server with a text of its own, and that text must take
        // the place of the earlier error.
        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::error(500, "Сервис недоступен"));
        page->fetch();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorText().value_or(""), QString("Сервис недоступен"));
    }

    void aFetchWhileLoadingDoesNothing()
    {
        // The delay keeps the constructor's fetch running while the two explicit calls are made,
        // so one request in total means that both were dropped.
        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::json(homeAnswer()).delayed(200));
        HomePage page(homeIndexKey);
        page.fetch();
        page.fetch();
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), 5000);
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), 1);
    }

    void theHomeBadgeShowsTheAnswersCounters()
    {
        store().write("token", "t");
        store().write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":0})");
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        AppWindow app;
        app.open(QStringLiteral("/"), {900, 700});
        auto *tabs = app->findChild<HomePageTabs *>();
        QTRY_COMPARE(tabs->homeBadge(), 4);
        // Returning to "/home" loads it again.
        const int before = int(m_service.requestsTo("/api/mobile/v2/home").size());
        app->router()->push("/library");
        // The page must be idle before the return to it, as a fetch asked for during loading is
        // dropped and the expected extra request would not be sent.
        QTRY_VERIFY(!homeIndexKey.currentState()->isLoading());
        app->router()->push("/home");
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), before + 1);
    }

    void failuresShowTheirTextAboveTheRestOfThePage_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("text");
        QTest::newRow("connection") << FakeResponse::drop()
                                    << "Отсутствует подключение к сети. Для подключения к базе вопросов и профилю необходимо активное соединение.";
        QTest::newRow("error text") << FakeResponse::error(500, "x") << "x";
        // An error answer that carries no text falls back to a general message.
        QTest::newRow("no error text") << FakeResponse::json(QJsonObject{{"status", "error"}}, 500) << "Ошибка ответа сервера";
        // Status 200 does not help when the body is not JSON: the parse error becomes the text
        // shown.
        QTest::newRow("not json") << FakeResponse::html(200) << "Ответ сервера не является JSON (позиция 1)";
    }
    void failuresShowTheirTextAboveTheRestOfThePage()
    {
        QFETCH(FakeResponse, response);
        m_service.onResponse("GET", "/api/mobile/v2/home", response);
        auto page = openPage();
        QTEST(page->errorText().value_or(""), "text");
        // The widget is polled for because it can appear in a later turn than the fetched signal.
        QTRY_VERIFY(page->findChild<ErrorContainer *>("homeError"));
        QTEST(page->findChild<ErrorContainer *>("homeError")->message(), "text");
        // The error stands above the page and does not replace it, so the six tiles must still be
        // there.
        QCOMPARE(page->tiles().size(), 6);
        QCOMPARE(page->tiles().first()->parentWidget()->objectName(), QString("homeTileGrid"));
        QVERIFY(!page->refreshController()->isRefreshing());
    }

    void aPullDuringAFetchSendsNothingAndEndsWithIt()
    {
        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::json(homeAnswer()).delayed(300));
        HomePage page(homeIndexKey);
        QVERIFY(page.isLoading());
        // The pull joins the fetch already under way: the indicator shows, no second request goes
        // out, and the end of that fetch must also end the indicator, or it would spin on.
        page.scrollArea()->triggerRefresh();
        QVERIFY(page.refreshController()->isRefreshing());
        QTRY_VERIFY_WITH_TIMEOUT(!page.isLoading(), 5000);
        QVERIFY(!page.refreshController()->isRefreshing());
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), 1);
        // A pull while idle loads again.
        page.scrollArea()->triggerRefresh();
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), 2);
        QTRY_VERIFY(!page.refreshController()->isRefreshing());
    }

    void aLearnerSeesTheBadgesAndTheNotices()
    {
        store().write("token", "t");
        store().write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":0})");
        QJsonObject answer = homeAnswer();
        // Replaces the whole notify part, with a different number for each button so that mixed-up
        // counters are noticed. The zero must give an empty badge text and not "0".
        answer["notify"] = QJsonObject{{"notify_news", 3}, {"notify_messages", 7}, {"notify_exams", 0}};
        m_service.onJson("GET", "/api/mobile/v2/home", answer);
        auto page = openPage();
        // The bar is laid out again once the answer is in; the earlier buttons go with the next turn.
        QTRY_COMPARE(page->appBar()->findChildren<NewsButton *>().size(), 1);
        QTRY_COMPARE(page->appBar()->findChild<NewsButton *>()->badgeText(), QString("3"));
        QCOMPARE(page->appBar()->findChild<MessagesButton *>()->badgeText(), QString("7"));
        QCOMPARE(page->appBar()->findChild<TrialsButton *>()->badgeText(), QString());
        QVERIFY(page->appBar()->findChild<ProfileButton *>());
        QVERIFY(!page->appBar()->findChild<QWidget *>("homeLogin"));
        QVERIFY(!page->findChild<GuestNotify *>());
        const auto notices = page->findChildren<ServerNotice *>();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first()->message(), QString("Плановые работы в субботу"));
    }

    // Coming back loads again in place: no blank frame while the answer is on its way, and a notice
    // already shown is not faded in a second time.
    void loadingAgainKeepsTheShownPageAndItsNotices()
    {
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        auto page = openPage();
        QTRY_COMPARE(page->findChildren<ServerNotice *>().size(), 1);
        ServerNotice *notice = page->findChild<ServerNotice *>();
        // Lists of pointers, so the later comparison demands the same widgets and not merely equal
        // ones.
        const QList<QWidget *> blocks = page->blocks();
        QVERIFY(notice->isVisibleTo(page.get()));

        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::json(homeAnswer()).delayed(300));
        // A new spy, because the one inside openPage() is gone. It starts at zero, so this fetch
        // brings it to 1 and the last one to 2.
        QSignalSpy done(page.get(), &HomePage::fetched);
        page->fetch();
        // Two turns of the event loop give a queued rebuild the chance to run while the answer is
        // still 300 ms away.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(page->isLoading());
        QCOMPARE(page->blocks(), blocks);
        QVERIFY(notice->isVisibleTo(page.get()));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
        QCoreApplication::processEvents();
        // The same pointer means that the notice was kept; a new widget with the same text would
        // fail here.
        QCOMPARE(page->findChildren<ServerNotice *>(), QList<ServerNotice *>{notice});
        QVERIFY(notice->isVisibleTo(page.get()));

        // A notice the answer no longer has goes.
        QJsonObject quiet = homeAnswer();
        quiet["server_messages"] = QJsonArray{};
        m_service.onJson("GET", "/api/mobile/v2/home", quiet);
        page->fetch();
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 5000);
        QTRY_VERIFY(page->findChildren<ServerNotice *>().isEmpty());
    }

    void aGuestSeesTheSignInButtonAndTheNotice()
    {
        // With no token in the store the page is a guest's, even though the answer contains notify
        // counters.
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        auto page = openPage();
        QTRY_VERIFY(page->appBar()->findChild<QWidget *>("homeLogin"));
        QTRY_VERIFY(!page->appBar()->findChild<NewsButton *>());
        QVERIFY(!page->appBar()->findChild<MessagesButton *>());
        QVERIFY(page->findChild<GuestNotify *>());
    }

    void theWindowWidthSwitchesTitleColumnsAndLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("title");
        QTest::addColumn<int>("gridWidth");
        // The rows sit on either side of the two limits. At 699 the grid is 699 - 40 = 659 wide,
        // at 700 it fills the page, and past 1200 it drops to 600. The title needs more than 700,
        // so 700 itself still has none.
        QTest::newRow("699") << 699 << false << 659;
        QTest::newRow("700") << 700 << false << 700;
        QTest::newRow("701") << 701 << true << 700;
        QTest::newRow("1200") << 1200 << true << 700;
        QTest::newRow("1201") << 1201 << true << 600;
    }
    void theWindowWidthSwitchesTitleColumnsAndLayout()
    {
        QFETCH(int, width);
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        auto page = openPage();
        page->resize(width, 800);
        page->show();
        QTRY_COMPARE(page->currentLayout(), HomeLayout::forWidth(width));
        // Allows a little time for the widgets to be laid out after the layout has switched.
        QTest::qWait(20);
        QTEST(page->appBar()->findChild<QWidget *>("homeTitle") != nullptr, "title");
        QWidget *grid = page->tiles().first()->parentWidget();
        // The lambda lets QFETCH declare its variable inside an expression.
        QTRY_COMPARE(grid->width(), [&] { QFETCH(int, gridWidth); return gridWidth; }());
        // Cells twice as wide as high, in the layout's columns.
        HomeTile *first = page->tiles()[0];
        // The width is halved in whole numbers, so an odd width is rounded down before the
        // comparison.
        QCOMPARE(first->width() / 2, first->height());
        // With three columns the tile at index 3 must sit lower than the first one; otherwise -1
        // makes the comparison below fail. The column count has to stay under the number of tiles
        // for this index to exist.
        const int perRow = page->tiles()[HomeLayout::forWidth(width).gridColumns]->y() > first->y()
                               ? HomeLayout::forWidth(width).gridColumns : -1;
        QCOMPARE(perRow, HomeLayout::forWidth(width).gridColumns);
    }

    void drivingCardsComeFromTheNotifyMapsAndTheirDialogReloadsTheHome()
    {
        store().write("token", "t");
        store().write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":0})");
        QJsonObject answer = homeAnswer();
        // This notify part holds an event object next to a plain count, and the driving block
        // builds its cards from them.
        answer["notify"] = QJsonObject{
            {"notify_schedule_student_upcoming_event",
             QJsonObject{{"id", 5001}, {"scheduled_start", "2024-03-07 10:00:00"}, {"scheduled_end", "2024-03-07 11:00:00"}}},
            {"notify_schedule_student_upcoming_count", 2},
        };
        m_service.onJson("GET", "/api/mobile/v2/home", answer);
        // Scripts a reply for the event's track address, so that a request from the dialog gets an
        // answer.
        m_service.onJson("GET", "/api/mobile/v2/schedule/tracks/5001", QJsonObject{{"status", "error"}});
        AppWindow app;
        app.open(QStringLiteral("/"), {900, 700});
        QTRY_VERIFY(homeIndexKey.currentState() && homeIndexKey.currentState()->drivingBlock()->hasCards());
        HomePage *page = homeIndexKey.currentState();
        QTRY_VERIFY(page->blocks().contains(page->drivingBlock()));
        // The page has to be idle before the requests are counted, because a reload asked for
        // during a fetch would be dropped.
        QTRY_VERIFY(!page->isLoading());
        const int before = int(m_service.requestsTo("/api/mobile/v2/home").size());
        page->drivingBlock()->cards().first()->tap();
        // The lesson dialog opens over the home page; a change made in it reloads the page.
        OverlayRoute *dialog = Overlay::of(app.get())->topRoute();
        QVERIFY(dialog);
        auto *modal = dialog->findChild<EventShowModal *>();
        QVERIFY(modal);
        QCOMPARE(modal->event().id, 5001);
        // The first call returns the dialog's update callback and the second runs it, which acts
        // as a change made in the dialog without going through its controls.
        modal->display()->onUpdated()();
        QTRY_VERIFY(m_service.requestsTo("/api/mobile/v2/home").size() > before);
    }
};

VELORA_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
