#include "support/app_window.h"
#include "support/test_main.h"

#include "src/schedule/events/schedule_event_display.h"
#include "support/fake_service.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/not_found_page.h"
#include "toolkit/router/router.h"

#include <QJsonDocument>
#include <QJsonObject>

// A stored profile that lost a member it needs (an older or damaged copy) reads as no profile:
// every screen that asks for the user's level or id opens as for a user without one.
class TestDamagedProfile : public QObject
{
    Q_OBJECT

    FakeService m_service; // first: the app's requests go to it (unanswered paths get 404)
    AppWindow m_app;

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        store_fixture::reset();
        FakeService::waitForClientsToSettle();
        m_service.clear();
        KeyValueStore &store = KeyValueStore::get("default");
        store.write("token", QStringLiteral("secret"));
        // No "image": the stored copy does not decode.
        const QJsonObject profile{{"id", 103}, {"name", "Игорь Петров"}, {"permission_level", 1}};
        store.write("profile", QString::fromUtf8(QJsonDocument(profile).toJson(QJsonDocument::Compact)));
    }
    void cleanup() { m_app.reset(); }

    void screensOpenWithoutTheProfile_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"/home", "/study", "/schedule/calendar", "/schedule/calendar/history",
                                 "/schedule/calendar/5001", "/home/school", "/onboarding",
                                 "/home/profile/quiz_battles"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void screensOpenWithoutTheProfile()
    {
        QFETCH(QString, path);
        const QJsonObject driver{{"id", 103}, {"name", "Игорь Петров"}, {"image", ""}};
        m_service.onJson("GET", "/api/mobile/v2/schedule/5001",
                         QJsonObject{{"event", QJsonObject{{"id", 5001},
                                                           {"scheduled_start", "2024-03-05 10:00:00"},
                                                           {"scheduled_end", "2024-03-05 11:00:00"},
                                                           {"driver", driver}}}});
        m_app.open(path, {1000, 700}, AppWindow::Settle::exposed);
        // The screens' requests are answered (most with 404) and what they bring is shown.
        settle();
        QVERIFY(FakeService::waitForClientsToSettle());
        settle();
        if (path == QLatin1String("/schedule/calendar/5001"))
            QTRY_VERIFY(m_app->findChild<ScheduleEventDisplay *>());
        QCOMPARE(m_app.router()->currentPath(), path);
        QWidget *page = m_app.router()->currentPage();
        QVERIFY(page);
        QVERIFY(page->isVisible());
        QVERIFY(!qobject_cast<NotFoundPage *>(page));
    }
};

VELORA_TEST_MAIN(TestDamagedProfile)
#include "tst_damaged_profile.moc"
