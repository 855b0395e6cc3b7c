#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "support/dev_service_process.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include "src/login/email_login_modal.h"
#include "src/profile/classes/profile.h"
#include "toolkit/text_controller.h"

#include <QJsonDocument>
#include <optional>

// The program's client against the local dev service, over HTTPS verified with its own CA.
class DevServiceTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;
    QObject m_screen;

    struct Outcome {
        bool done = false;
        std::optional<http::Response> response;
        std::optional<ServiceError> error;
    };
    void run(http::Call *call, Outcome &out)
    {
        call->then(&m_screen, [&out](const http::Response &r) { out.response = r; },
                   [&out](const ServiceError &e) { out.error = e; })
            ->finally(&m_screen, [&out] { out.done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 15000);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void init() { store_fixture::reset(); }

    void guestReachesTheHomeAnswer()
    {
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        QVERIFY2(out.response, out.error ? qPrintable(out.error->description()) : "no answer");
        QVERIFY(out.response->object().contains("notify"));
    }

    void signedInUserGetsHisSchoolCompressed()
    {
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        QVERIFY2(out.response, out.error ? qPrintable(out.error->description()) : "no answer");
        QCOMPARE(out.response->header("Content-Encoding"), QByteArray("br"));
        QCOMPARE(out.response->object().value("school").toObject().value("id").toInt(), 7);
    }

    void unknownTokenSignsOut()
    {
        RecordingNavigation nav("/home");
        KeyValueStore::get("default").write("token", QStringLiteral("stale"));
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), out);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Cancelled);
        QVERIFY(!KeyValueStore::get("default").contains("token"));
        QCOMPARE(nav.pushedPaths(), QStringList{"/login"});
    }

    // The demo users of the README sign in through the e-mail dialog.
    void everyDemoUserSignsIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::newRow("demo learner") << "demo@velora.local" << "demo1234" << -1;
        QTest::newRow("learner") << "student@velora.local" << "student1234" << 0;
        QTest::newRow("instructor") << "instructor@velora.local" << "instructor1234" << 1;
        QTest::newRow("methodist") << "methodist@velora.local" << "methodist1234" << 2;
        QTest::newRow("administrator") << "admin@velora.local" << "admin1234" << 3;
        QTest::newRow("blocked learner") << "blocked@velora.local" << "blocked1234" << 0;
    }

    void everyDemoUserSignsIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, level);
        RecordingNavigation nav("/login");
        std::optional<bool> signedIn;
        EmailLoginModal dialog(email, [&](bool onboarding) { signedIn = onboarding; });
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        QCOMPARE(dialog.state(), EmailState::exists);
        dialog.login("wrong");
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isLoading(), 15000);
        QCOMPARE(dialog.errorText().value_or(QString()), QStringLiteral("Неверный логин или пароль!"));
        dialog.login(password);
        QTRY_VERIFY_WITH_TIMEOUT(signedIn.has_value(), 15000);
        QCOMPARE(*signedIn, false);
        const QJsonObject stored =
            QJsonDocument::fromJson(KeyValueStore::get("default").read("profile").toString().toUtf8()).object();
        QCOMPARE(Profile::fromJson(stored).permissionLevel, qint64(level));
        QVERIFY(!KeyValueStore::get("default").read("token").toString().isEmpty());
    }

    void blockedUserIsSentToTheBlockedPage()
    {
        RecordingNavigation nav("/home");
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-106"));
        Outcome home;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/home")), home);
        QCOMPARE(home.error->status(), 403);
        QCOMPARE(nav.pushedPaths(), (QStringList{"/", "/blocked"}));
    }

    void unknownPathGivesTheServiceError()
    {
        Outcome out;
        run(DioClient::get(&m_screen)->get(serviceUrl("/api/mobile/v2/" + urlSegment("no such/page"))), out);
        QCOMPARE(out.error->status(), 404);
        QCOMPARE(errorText(*out.error), QStringLiteral("not_found"));
    }
};

VELORA_TEST_MAIN(DevServiceTest)
#include "tst_dev_service.moc"
