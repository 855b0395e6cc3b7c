/*
 * Starts the dev service with its exam length set to one minute, then requests a run of each
 * listed kind and checks that the "time" in the answer's "exam" object is 1. Qt Test calls the
 * _data slot first and then the test once for each row, all against the same service.
 */
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "support/dev_service_process.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include <QJsonObject>

// The dev service's one-minute runs, for trying the time-out by hand.
class DevServiceShortRunsTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    QObject m_screen;

private slots:
    void initTestCase()
    {
        // Has to come before start(): the child process takes over the environment as it is at its
        // launch.
        qputenv("VELORA_DEV_EXAM_MINUTES", "1");
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
    }

    void everyKindOfRunHasAOneMinuteClock_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("theme") << "/api/mobile/v2/start/12";
        QTest::newRow("ticket") << "/api/mobile/v2/start/1501";
        QTest::newRow("trial") << "/api/mobile/v2/start/trials/5";
        QTest::newRow("inner exam") << "/api/mobile/v2/start/inner_exams/7702";
        QTest::newRow("most failed") << "/api/mobile/v2/start/most-failed";
        QTest::newRow("bookmarked") << "/api/mobile/v2/start/bookmarked";
    }

    void everyKindOfRunHasAOneMinuteClock()
    {
        QFETCH(QString, path);
        bool done = false;
        // Stays empty when the request fails. `finally` still ends the wait, and the check after
        // it fails the row.
        std::optional<QJsonObject> answer;
        DioClient::get(&m_screen)
            ->get(serviceUrl(path))
            ->then(&m_screen, [&](const http::Response &r) { answer = r.object(); }, [](const ServiceError &) {})
            ->finally(&m_screen, [&] { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 15000);
        QVERIFY(answer);
        // A missing "exam" or "time" reads as 0 and fails too.
        QCOMPARE(answer->value("exam").toObject().value("time").toInt(), 1);
    }
};

VELORA_TEST_MAIN(DevServiceShortRunsTest)
#include "tst_dev_service_short_runs.moc"
