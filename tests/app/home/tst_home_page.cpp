#include "support/test_main.h"

#include "src/global_keys.h"
#include "src/home/home_page.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/velora_app.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject fixture(const QString &name)
{
    QFile file(QStringLiteral(VELORA_TESTS_DIR "/app/classes/fixtures/") + name);
    file.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(file.readAll()).object();
}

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

QJsonObject storedObject(const char *key)
{
    return QJsonDocument::fromJson(store().read(key).toString().toUtf8()).object();
}

} // namespace

class TestHomePage : public QObject
{
    Q_OBJECT
    FakeService m_service;

    std::unique_ptr<HomePage> openPage()
    {
        auto page = std::make_unique<HomePage>(homeIndexKey);
        QSignalSpy done(page.get(), &HomePage::fetched);
        [&] { QTRY_COMPARE(done.count(), 1); }();
        return page;
    }

private slots:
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
        QCOMPARE(page->battlesToday().value_or(-1), 2);
        QVERIFY(page->battlesEnabled());
        QCOMPARE(page->serverMessages(), QStringList{"Плановые работы в субботу"});
        QCOMPARE(page->quiz()->id, 77);
        QCOMPARE(storedObject("quiz").value("id").toInt(), 77);
        QCOMPARE(storedObject("school").value("id"), fixture("school.json").value("id"));
        QCOMPARE(store().read("progress_study_percent").toInt(), 46);
        QVERIFY(store().read("progress_exams_percent").isNull());
        QCOMPARE(store().read("notify_messages").toInt(), 3);
        QCOMPARE(store().read("scoring").toInt(), 0);
    }

    void absentQuizAndSchoolAreRemoved()
    {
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
        store().write("quiz77", stored);
        m_service.onJson("GET", "/api/mobile/v2/home", homeAnswer());
        openPage();
        QCOMPARE(storedObject("quiz").value("issue").toObject().value("answered").toArray(), answered);
    }

    void aFailureBecomesTheErrorTextAndKeepsEarlierWrites()
    {
        QJsonObject answer = homeAnswer();
        answer.remove("progress");
        m_service.onJson("GET", "/api/mobile/v2/home", answer);
        auto page = openPage();
        QVERIFY(page->errorText());
        QVERIFY(store().contains("quiz"));
        QVERIFY(!store().contains("notify_messages"));
        QVERIFY(!page->isLoading());

        m_service.onResponse("GET", "/api/mobile/v2/home", FakeResponse::error(500, "Сервис недоступен"));
        page->fetch();
        QTRY_VERIFY(!page->isLoading());
        QCOMPARE(page->errorText().value_or(""), QString("Сервис недоступен"));
    }

    void aFetchWhileLoadingDoesNothing()
    {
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
        VeloraApp app;
        app.resize(900, 700);
        app.show();
        auto *tabs = app.findChild<HomePageTabs *>();
        QTRY_COMPARE(tabs->homeBadge(), 4);
        // Returning to "/home" loads it again.
        const int before = int(m_service.requestsTo("/api/mobile/v2/home").size());
        app.router()->push("/library");
        QTRY_VERIFY(!homeIndexKey.currentState()->isLoading());
        app.router()->push("/home");
        QTRY_COMPARE(m_service.requestsTo("/api/mobile/v2/home").size(), before + 1);
    }
};

VELORA_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
