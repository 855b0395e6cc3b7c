/*
 * Runs the news list, the article page and the date text against a fake service that generates its
 * articles by number. The list asks for pages by offset and, on return from an article, asks again
 * for the rows it holds by limit. List and article both write the unread count to the "news" key
 * of the default store, which is where the tests look for it. Handlers are registered before a
 * view is built, since the views start loading by themselves.
 */
#include "support/app_window.h"
#include "support/test_main.h"

#include "src/home/news/news_article_view.h"
#include "src/home/news/news_list_view.h"
#include "src/home/news/news_parts.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/primary_button.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "support/time_zone.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QJsonArray>
#include <QLabel>
#include <ctime>

namespace {

KeyValueStore &store() { return KeyValueStore::get("default"); }

// The time carries no zone, and 21:30 is late enough for the local date to differ from the written
// one.
QJsonObject article(int id, bool isNew = false)
{
    return QJsonObject{{"id", id}, {"title", QString("Новость %1").arg(id)}, {"created_at", "2024-03-05 21:30:00"},
                       {"content", "<p>Текст</p>"}, {"is_new", isNew}};
}

// The service of the list: `total` articles, pages of 10 unless a limit comes; ids from 1.
FakeResponse page(const FakeRequest &r, int total, QSet<int> read = {})
{
    // A missing offset counts as 0. With 25 articles and offset 20 the loop runs from 20 to 24 and
    // gives ids 21 to 25, a short last page; an offset at or past the total gives an empty list.
    const int offset = r.hasQueryItem("offset") ? r.queryValue("offset").toInt() : 0;
    const int limit = r.hasQueryItem("limit") ? r.queryValue("limit").toInt() : 10;
    QJsonArray list;
    for (int i = offset; i < qMin(total, offset + limit); ++i)
        list << article(i + 1, !read.contains(i + 1));
    // The unread count covers the whole set, not the page: 25 articles with one read give 24. The
    // ids in `read` must lie within the total for this to hold.
    return FakeResponse::json(QJsonObject{{"articles", list}, {"total", total}, {"unread", total - int(read.size())}});
}

} // namespace

class TestNews : public QObject
{
    Q_OBJECT
    FakeService m_service;

    // Called straight after loadMore(), this works because the loading flag is already up when
    // loadMore() returns; otherwise the wait would end before the answer came.
    void waitIdle(NewsListView &list)
    {
        QTRY_VERIFY(!list.isLoading());
    }

private slots:
    // The expected dates are Moscow dates, three hours ahead of UTC, so the zone is fixed before
    // the first test.
    void initTestCase() { useMoscow(); }
    void init()
    {
        store_fixture::reset();
        m_service.clear();
    }

    void pagesAskForTheNextOffsetUntilTheTotal()
    {
        m_service.on("GET", "/api/mobile/v2/news", [](const FakeRequest &r) { return page(r, 25); });
        NewsListView list;
        waitIdle(list);
        QCOMPARE(list.articles().size(), 10);
        QVERIFY(list.showsLoadMore());
        list.loadMore();
        waitIdle(list);
        QCOMPARE(list.articles().size(), 20);
        list.loadMore();
        waitIdle(list);
        QCOMPARE(list.articles().size(), 25);
        QVERIFY(!list.showsLoadMore());
        // The flag above is the list's state, while this is the widget, which may go in a later
        // turn of the event loop.
        QTRY_VERIFY(!list.loadMoreButton());
        QStringList queries;
        for (const FakeRequest &r : m_service.requestsTo("/api/mobile/v2/news"))
            queries << (r.hasQueryItem("limit") ? "limit" : "offset=" + r.queryValue("offset"));
        // Three requests bring 10, 10 and 5 rows. The offset is the number of rows already held,
        // and nothing is asked beyond the total.
        QCOMPARE(queries, (QStringList{"offset=0", "offset=10", "offset=20"}));
        QCOMPARE(store().read("news").toInt(), 25);
    }

    void anEmptyListShowsNoButton()
    {
        m_service.on("GET", "/api/mobile/v2/news", [](const FakeRequest &r) { return page(r, 0); });
        NewsListView list;
        waitIdle(list);
        // A total of 0 is still a valid answer: the card appears, with no row in it.
        QTRY_VERIFY(list.findChild<QWidget *>("newsCard"));
        QVERIFY(!list.findChild<QWidget *>("newsRow"));
        QVERIFY(!list.loadMoreButton());
    }

    void aFailedPageKeepsTheButtonForTheSameOffset()
    {
        m_service.on("GET", "/api/mobile/v2/news", [](const FakeRequest &r) { return page(r, 25); });
        NewsListView list;
        waitIdle(list);
        // The first page stored 25. Writing 9 over it makes a write by the failed page show up.
        store().write("news", 9);
        m_service.onResponse("GET", "/api/mobile/v2/news", FakeResponse::error(500, "нет"));
        list.loadMore();
        waitIdle(list);
        QCOMPARE(list.articles().size(), 10);
        QTRY_VERIFY(list.loadMoreButton());
        QCOMPARE(store().read("news").toInt(), 9);
        m_service.on("GET", "/api/mobile/v2/news", [](const FakeRequest &r) { return page(r, 25); });
        list.loadMore();
        waitIdle(list);
        // The failure did not move the offset: ten rows are held, so the retry asks from 10 again
        // and appends ids 11 to 20.
        QCOMPARE(m_service.requestsTo("/api/mobile/v2/news").last().queryValue("offset"), QString("10"));
        QCOMPARE(list.articles().size(), 20);
    }

    void aMalformedAnswerEndsTheLoadingSilently()
    {
        m_service.onJson("GET", "/api/mobile/v2/news", QJsonObject{{"unread", 3}});
        NewsListView list;
        waitIdle(list);
        QVERIFY(list.articles().isEmpty());
        // Without "articles" the whole answer is dropped, so even the readable unread count of 3
        // is not stored.
        QVERIFY(!store().contains("news"));
    }

    void returningFromAnArticleReplacesTheHeldRows()
    {
        QSet<int> read;
        // Both handlers share `read` by reference: opening an article marks it there, and the next
        // list answer reports it as no longer new.
        m_service.on("GET", "/api/mobile/v2/news", [&read](const FakeRequest &r) { return page(r, 25, read); });
        m_service.on("GET", "/api/mobile/v2/news/:id", [&read](const FakeRequest &r) {
            read.insert(r.param("id").toInt());
            return FakeResponse::json(QJsonObject{{"article", article(r.param("id").toInt())}, {"unread", 25 - int(read.size())}});
        });
        // The token and profile go into the store before the window opens, so that the app starts
        // signed in.
        store().write("token", "t");
        store().write("profile", R"({"id":5,"name":"Ученик","image":"","permission_level":0})");
        m_service.onJson("GET", "/api/mobile/v2/home", QJsonObject{{"progress", QJsonObject{}}});
        AppWindow app;
        app.open(QStringLiteral("/"), {900, 700});
        app->router()->push("/home/news");
        QTRY_VERIFY(app->findChild<NewsListView *>());
        auto *list = app->findChild<NewsListView *>();
        waitIdle(*list);
        list->loadMore();
        waitIdle(*list);
        QCOMPARE(list->articles().size(), 20);
        // Ids start at 1, so index 2 holds article 3.
        QVERIFY(list->articles()[2].isNew);
        list->openArticle(3);
        QTRY_COMPARE(app->router()->currentPath(), QString("/home/news/3"));
        // This 24 comes from the article's own answer, as the list has not been asked again yet.
        QTRY_COMPARE(store().read("news").toInt(), 24);
        // The tab frame follows the key.
        QTRY_VERIFY(app->findChild<HomePageTabs *>());
        app->router()->pop();
        // Two requests filled the list, and the third is the reload on return. It asks for 20, the
        // number of rows held, from the start, so one answer replaces them all without shortening
        // the list.
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/news").size(), 3);
        const FakeRequest last = m_service.requestsTo("/api/mobile/v2/news").last();
        QCOMPARE(last.queryValue("limit"), QString("20"));
        QVERIFY(!last.hasQueryItem("offset"));
        waitIdle(*list);
        QCOMPARE(list->articles().size(), 20);
        QVERIFY(!list->articles()[2].isNew);
    }

    void anArticleAnswerAfterThePageClosedStillWritesTheCount()
    {
        m_service.onResponse("GET", "/api/mobile/v2/news/:id",
                             FakeResponse::json(QJsonObject{{"article", article(4)}, {"unread", 6}}).delayed(200));
        auto *view = new NewsArticleView(4);
        // Twenty milliseconds let the request go out, and the answer needs 200, so the view is
        // deleted in between. Storing the count must therefore not depend on the view being alive.
        QTest::qWait(20);
        delete view;
        QTRY_COMPARE_WITH_TIMEOUT(store().read("news").toInt(), 6, 5000);
    }

    void theArticleShowsDateTitleAndText()
    {
        m_service.onJson("GET", "/api/mobile/v2/news/:id",
                         QJsonObject{{"article", QJsonObject{{"id", 4}, {"created_at", "2024-03-05 21:30:00"}, {"content", "<p>Т</p>"}}},
                                     {"unread", 1}});
        NewsArticleView view(4);
        QTRY_VERIFY(view.article());
        QCOMPARE(m_service.lastRequest().path, QString("/api/mobile/v2/news/4"));
        QTRY_VERIFY(view.findChild<QLabel *>("newsTitle"));
        QCOMPARE(view.findChild<QLabel *>("newsTitle")->text(), QString("Нет заголовка"));
        // 21:30 UTC is 00:30 in Moscow, hence the 6th and not the 5th.
        QCOMPARE(view.findChild<QLabel *>("newsDate")->text(), QString("06 марта 2024"));
        QCOMPARE(store().read("news").toInt(), 1);
    }

    void datesReadAsUtcAndShowLocal_data()
    {
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("shown");
        QTest::newRow("evening") << "2024-03-05 21:30:00" << "06 марта 2024";
        // 09:00 UTC is noon in Moscow, so the date stays the 5th.
        QTest::newRow("morning") << "2024-03-05 09:00:00" << "05 марта 2024";
        // A time that does not parse gives an empty text, not an error or a made-up date.
        QTest::newRow("unreadable") << "вчера" << "";
    }
    void datesReadAsUtcAndShowLocal()
    {
        QFETCH(QString, created);
        const NewsElement e = NewsElement::fromJson(QJsonObject{{"id", 1}, {"created_at", created}});
        QTEST(news_parts::dateText(e.createdAt), "shown");
    }
};

VELORA_TEST_MAIN(TestNews)
#include "tst_news.moc"
