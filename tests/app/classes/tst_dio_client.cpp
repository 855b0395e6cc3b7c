/*
 * Sends real requests through DioClient to a FakeService and checks both ends: what the service
 * received and what the caller, the log, the stores and the navigation saw afterwards. A test
 * usually registers an answer, starts a request through track(), waits until the Outcome is done
 * and only then reads the results. The stores, the service's answers and its recorded requests are
 * shared by the tests, so init() resets them before each one. The later tests cover how
 * servicePath() and urlSegment() turn values into path segments.
 */
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/service_path.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/recording_navigation.h"
#include "support/store_fixture.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <optional>

namespace {
// The client takes the session token from this store, so a test signs in by writing "token" here
// before it calls DioClient::get().
KeyValueStore &store() { return KeyValueStore::get(QStringLiteral("default")); }
// Kept apart from the session: what is written here must outlive a sign-out.
KeyValueStore &guest() { return KeyValueStore::get(QStringLiteral("GuestStorage")); }

// The outcome of one request as its caller sees it.
struct Outcome {
    // Set when the call ends, whether it was answered, failed or was cancelled, so waiting for it
    // can't hang on the wrong branch.
    bool done = false;
    // Stays empty when the request fails, just as error stays empty when it succeeds, so a test
    // can tell which callback ran.
    std::optional<http::Response> response;
    std::optional<ServiceError> error;
};

// The callbacks hold a reference to out, so it must outlive the call. Tests keep it on the stack
// and wait for done before they read it or return.
void track(http::Call *call, QObject *context, Outcome &out)
{
    call->then(context, [&out](const http::Response &r) { out.response = r; },
               [&out](const ServiceError &e) { out.error = e; })
        ->finally(context, [&out] { out.done = true; });
}
} // namespace

class DioClientTest : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    // Plays the screen that owns the requests: it is both the argument of DioClient::get() and the
    // context of the callbacks. As a member it outlives every single test.
    QObject m_screen;

    QString url(const QString &path) const { return serviceUrl(path); }

private slots:
    // Qt Test runs this once, before the first test. The version holds a plus sign on purpose for
    // the query checks, as it must arrive as %2B.
    void initTestCase()
    {
        m_service = new FakeService(this);
        qputenv("VELORA_APP_VERSION", "1.3.5+26");
        qputenv("VELORA_SERVICE_KEY", "0123456789abcdef0123456789abcdef");
    }

    // Runs before every test and every data row. The ping answers are registered after clear(),
    // which would otherwise drop them again.
    void init()
    {
        store_fixture::reset();
        m_service->clear();
        m_service->onJson("GET", "/api/mobile/v2/ping", QJsonObject{{"status", "success"}});
        m_service->onJson("POST", "/api/mobile/v2/ping", QJsonObject{{"status", "success"}});
    }

    void headersFollowTheSession_data()
    {
        QTest::addColumn<QJsonValue>("token");
        QTest::addColumn<QByteArray>("authorization");
        QTest::newRow("signed in") << QJsonValue("abc") << QByteArray("Bearer abc");
        // Undefined stands for a token that was never written, which differs from the stored empty
        // text in the next row. Neither may produce an Authorization header.
        QTest::newRow("guest") << QJsonValue(QJsonValue::Undefined) << QByteArray();
        QTest::newRow("empty token") << QJsonValue("") << QByteArray();
    }

    void headersFollowTheSession()
    {
        QFETCH(QJsonValue, token);
        QFETCH(QByteArray, authorization);
        if (!token.isUndefined())
            store().write("token", token);
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/ping")), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.response);
        const FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.header("Apikey"), QByteArray("0123456789abcdef0123456789abcdef"));
        QCOMPARE(r.header("Accept-Encoding"), QByteArray("gzip, deflate, br"));
        // header() gives an empty value for an absent header, so presence is checked separately.
        // Otherwise a bare, empty Authorization header would go unnoticed.
        QCOMPARE(r.hasHeader("Authorization"), !authorization.isEmpty());
        QCOMPARE(r.header("Authorization"), authorization);
        QCOMPARE(r.rawQuery, QStringLiteral("v=1.3.5%2B26"));
    }

    void versionReplacesTheCallersAndStaysOutOfTheLog()
    {
        LogCapture log;
        Outcome get;
        // The caller's own v=9 must give way to the app version, while q keeps its meaning: the
        // space travels as %20 and the plus as %2B, since a bare plus is often decoded as a space.
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/ping"), {{"v", "9"}, {"q", "a b+c"}}), &m_screen, get);
        QTRY_VERIFY(get.done);
        FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.rawQuery, QStringLiteral("q=a%20b%2Bc&v=1.3.5%2B26"));
        QCOMPARE(r.queryValue("q"), QStringLiteral("a b+c"));

        Outcome post;
        track(DioClient::get(&m_screen)->post(url("/api/mobile/v2/ping"), QJsonObject{{"answer", 2}}), &m_screen, post);
        QTRY_VERIFY(post.done);
        r = m_service->lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.queryValue("v"), QStringLiteral("1.3.5+26"));
        QCOMPARE(r.jsonObject().value("answer").toInt(), 2);

        const QStringList lines = log.linesStartingWith("onRequest ");
        QCOMPARE(lines.size(), 2);
        // The log line shows the address as the caller gave it, still with v=9, and the POST line
        // has no query at all. The version is therefore absent from both.
        QCOMPARE(lines.at(0), "onRequest GET: " + url("/api/mobile/v2/ping") + "?v=9&q=a%20b%2Bc");
        QCOMPARE(lines.at(1), "onRequest POST: " + url("/api/mobile/v2/ping"));
    }

    void tokenAndKeyNeverReachTheLog()
    {
        store().write("token", QStringLiteral("very-secret-token"));
        LogCapture log;
        Outcome out;
        // No answer is registered for this path, so the service replies 404. The request then
        // passes through the error logging as well, and both kinds of line are searched for the
        // secrets.
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/missing")), &m_screen, out);
        QTRY_VERIFY(out.done);
        const QString all = log.lines().join('\n');
        QVERIFY(!all.contains("very-secret-token"));
        QVERIFY(!all.contains("0123456789abcdef0123456789abcdef"));
        QVERIFY(log.lines().contains("onError: 404"));
    }

    void unauthorisedAwayFromLoginSignsOutAndReleasesTheCaller()
    {
        // The current route decides how a 401 is handled: anywhere but on /login it ends the
        // session.
        RecordingNavigation nav("/home");
        store().write("token", QStringLiteral("t"));
        store().write("profile", QStringLiteral("{}"));
        guest().write("osv_videos_watched", QStringLiteral("3,10"));
        m_service->onResponse("GET", "/api/mobile/v2/home", FakeResponse::error(401, "unauthorized"));
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/home")), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        // The caller gets a cancellation in place of the 401. Its text is empty, so a screen has
        // nothing to show, yet its callbacks still run and it can leave its loading state.
        QCOMPARE(out.error->kind(), ServiceError::Kind::Cancelled);
        QCOMPARE(errorText(*out.error), QString());
        QVERIFY(!store().contains("token"));
        QVERIFY(!store().contains("profile"));
        // Signing out clears the session store only; the guest's watched videos remain.
        QCOMPARE(guest().read("osv_videos_watched").toString(), QStringLiteral("3,10"));
        QCOMPARE(nav.pushedPaths(), QStringList{"/login"});
    }

    void unauthorisedOnLoginReachesTheSignIn()
    {
        // On the login page a 401 means wrong credentials, not an expired session. It must reach
        // the form with its status, leave the store alone and push no page.
        RecordingNavigation nav("/login");
        store().write("selected_category", 2);
        m_service->onResponse("POST", "/api/mobile/v2/auth/email", FakeResponse::error(401, "wrong"));
        Outcome out;
        track(DioClient::get(&m_screen)->post(url("/api/mobile/v2/auth/email"),
                                              QJsonObject{{"email", "a@b.ru"}, {"password", "x"}}),
              &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->status(), 401);
        QCOMPARE(errorText(*out.error, ErrorVariant::SignInPassword), QStringLiteral("Неверный логин или пароль!"));
        QCOMPARE(store().read("selected_category").toInt(), 2);
        QVERIFY(nav.pushedPaths().isEmpty());
    }

    void forbiddenNavigates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("pushes");
        // Just this error code adds the second push. Any other 403, even one whose body isn't
        // JSON, leads to "/" alone.
        QTest::newRow("blocked") << QByteArray(R"({"error":"user_blocked"})") << QStringList{"/", "/blocked"};
        QTest::newRow("other error") << QByteArray(R"({"error":"no_access"})") << QStringList{"/"};
        QTest::newRow("no error") << QByteArray(R"({"status":"error"})") << QStringList{"/"};
        QTest::newRow("not json") << QByteArray("<html>403</html>") << QStringList{"/"};
    }

    void forbiddenNavigates()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, pushes);
        RecordingNavigation nav("/home");
        m_service->onResponse("GET", "/api/mobile/v2/home", FakeResponse::bytes(body, "application/json", 403));
        Outcome out;
        QStringList pushedWhenCallerHeard;
        // Built without track() because the error callback must also record which pages had been
        // pushed at the moment it ran. Checking after the wait would not show the order.
        DioClient::get(&m_screen)
            ->get(url("/api/mobile/v2/home"))
            ->onError(&m_screen, [&](const ServiceError &e) {
                out.error = e;
                pushedWhenCallerHeard = nav.pushedPaths();
            })
            ->finally(&m_screen, [&] { out.done = true; });
        QTRY_VERIFY(out.done);
        QCOMPARE(out.error->status(), 403);
        QCOMPARE(nav.pushedPaths(), pushes);
        // The caller hears of a blocked account only after the second push.
        QCOMPARE(pushedWhenCallerHeard, pushes);
        if (pushes.size() == 2) {
            const auto times = nav.pushes();
            // The limit is 450 rather than 500 so that a timer firing slightly early doesn't fail
            // the test.
            QVERIFY2(times.at(1).second - times.at(0).second >= 450, "the blocked page follows half a second later");
        }
    }

    void htmlAnswerIsAFormatFailure()
    {
        // The status is 200, so only the body can reveal the failure: an HTML page where JSON is
        // expected counts as a format error.
        m_service->onResponse("GET", "/api/mobile/v2/pages/person", FakeResponse::html(200));
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/pages/person")), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Format);
        QVERIFY(!errorText(*out.error).isEmpty());
    }

    void droppedConnectionGivesTheConnectionText()
    {
        LogCapture log;
        m_service->onResponse("GET", "/api/mobile/v2/home", FakeResponse::drop());
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/home")), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Connection);
        QCOMPARE(errorText(*out.error), error_texts::connection);
        // With no answer there is no status to print, so the log has "null" where a 404 would have
        // its number.
        QVERIFY(log.lines().contains("onError: null"));
    }

    // A load the screen itself called off is no failure to report: the console stays quiet,
    // and the caller still hears of the cancellation.
    void aCancelledRequestPrintsNothing_data()
    {
        QTest::addColumn<bool>("beforeSending");
        QTest::newRow("cancelled before it went") << true;
        QTest::newRow("cancelled on its way") << false;
    }
    void aCancelledRequestPrintsNothing()
    {
        QFETCH(bool, beforeSending);
        // The two-second delay keeps the request open long enough to be cancelled before its
        // answer arrives.
        m_service->onResponse("GET", "/api/mobile/v2/slow", FakeResponse::json(QJsonObject{}).delayed(2000));
        LogCapture log;
        CancelToken token;
        if (beforeSending)
            token.cancel();
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/slow"), {}, token), &m_screen, out);
        if (!beforeSending) {
            // Waits until the service has received the request. Cancelling earlier would only
            // repeat the case of the other row.
            QTRY_COMPARE(m_service->requestsTo("/api/mobile/v2/slow").size(), 1);
            token.cancel();
        }
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Cancelled);
        // The error did reach the caller, as checked above, but it must leave no onError line in
        // the log.
        QCOMPARE(log.linesStartingWith("onError"), QStringList());
    }

    void compressedAnswersDecode_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("gzip") << "gzip";
        QTest::newRow("br") << "br";
        QTest::newRow("deflate") << "deflate";
    }

    void compressedAnswersDecode()
    {
        QFETCH(QString, encoding);
        QJsonArray items;
        // Five hundred similar entries compress well, and their Cyrillic titles would show any
        // damage to the UTF-8 text.
        for (int i = 0; i < 500; ++i)
            items.append(QJsonObject{{"id", i}, {"title", QStringLiteral("Правило %1").arg(i)}});
        const FakeResponse plain = FakeResponse::json(QJsonObject{{"rules", items}});
        const FakeResponse encoded = encoding == "gzip" ? plain.gzip() : encoding == "br" ? plain.brotli() : plain.deflate();
        // Proves that the body really was compressed; an encoder that returned its input would
        // make the decoding check meaningless.
        QVERIFY(encoded.body.size() < plain.body.size());
        m_service->onResponse("GET", "/api/mobile/v2/rules", encoded);
        Outcome out;
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/rules")), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.response);
        const QJsonArray rules = out.response->object().value("rules").toArray();
        QCOMPARE(rules.size(), 500);
        // The last entry is checked because a decoder that stopped early would lose the end first.
        QCOMPARE(rules.at(499).toObject().value("title").toString(), QStringLiteral("Правило 499"));
    }

    void tokenIsReadAtEveryGet()
    {
        // The token is read in DioClient::get(), not when the request is sent. This client was
        // taken before the token was written, so it goes on without an Authorization header, while
        // the next one gets "Bearer later".
        auto guestClient = DioClient::get(&m_screen);
        store().write("token", QStringLiteral("later"));
        Outcome first, second;
        track(guestClient->get(url("/api/mobile/v2/ping")), &m_screen, first);
        QTRY_VERIFY(first.done);
        QVERIFY(!m_service->lastRequest().hasHeader("Authorization"));
        track(DioClient::get(&m_screen)->get(url("/api/mobile/v2/ping")), &m_screen, second);
        QTRY_VERIFY(second.done);
        QCOMPARE(m_service->lastRequest().header("Authorization"), QByteArray("Bearer later"));
    }

    void routeSegmentsAndTheApiBase()
    {
        // The slash, question mark, equals sign and hash are escaped, while dots stay as they are.
        // That is why a value made only of dots needs a check of its own further down.
        QCOMPARE(urlSegment(QStringLiteral("../1?x=2#y")), QStringLiteral("..%2F1%3Fx%3D2%23y"));
        QCOMPARE(urlSegment(42), QStringLiteral("42"));
        QCOMPARE(apiUrl(), serviceUrl("/api/"));
    }

    void aValueStaysOneSegmentOfTheRequestPath_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("path");
        QTest::newRow("slash") << "1/2" << "/api/mobile/v2/theory/pdd/1%2F2";
        QTest::newRow("query") << "a?b=c" << "/api/mobile/v2/theory/pdd/a%3Fb%3Dc";
        QTest::newRow("fragment") << "a#b" << "/api/mobile/v2/theory/pdd/a%23b";
        // A percent sign is escaped too, so 50%2F travels as 50%252F and decodes back to 50%2F.
        // Left alone, it would arrive as 50/.
        QTest::newRow("percent") << "50%2F" << "/api/mobile/v2/theory/pdd/50%252F";
        QTest::newRow("dots inside") << "../1?x=2#y" << "/api/mobile/v2/theory/pdd/..%2F1%3Fx%3D2%23y";
        QTest::newRow("space and cyrillic") << "ё 1" << "/api/mobile/v2/theory/pdd/%D1%91%201";
    }

    void aValueStaysOneSegmentOfTheRequestPath()
    {
        QFETCH(QString, value);
        QFETCH(QString, path);
        QCOMPARE(servicePath({"api/mobile/v2/theory/pdd", value}), path);
        // The route takes exactly one segment as :number and sends the decoded value back. An
        // unescaped slash would add a segment and the route would no longer match.
        m_service->on("GET", "/api/mobile/v2/theory/pdd/:number", [](const FakeRequest &r) {
            return FakeResponse::json(QJsonObject{{"number", r.param("number")}});
        });
        Outcome out;
        track(DioClient::get(&m_screen)->get(serviceUrl(servicePath({"api/mobile/v2/theory/pdd", value}))), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.response);
        // The raw path shows the escapes as sent; the echoed number then shows that they decode to
        // the original value.
        QCOMPARE(m_service->lastRequest().rawPath, path);
        QCOMPARE(out.response->object().value("number").toString(), value);
    }

    void fixedPartsAndNumbersJoinAsWritten()
    {
        // String literals count as fixed parts and keep their inner slashes, as in
        // "signups/cancel", whereas a QString is escaped as a single segment.
        QCOMPARE(servicePath({"api/mobile/v2/schedule", 42, "signups/cancel"}), QStringLiteral("/api/mobile/v2/schedule/42/signups/cancel"));
        // This number is 2^53 + 1, which a double can't hold: a detour through one would print
        // ...992. The slashes around the fixed part must not be doubled either.
        QCOMPARE(servicePath({"/api/mobile/v2/issues/", qint64(9007199254740993), "comments"}),
                 QStringLiteral("/api/mobile/v2/issues/9007199254740993/comments"));
        QCOMPARE(servicePath({PathPart::fixed("/api/mobile/v2/testings/"), "7"}), QStringLiteral("/api/mobile/v2/testings/7"));
    }

    void aDotValueIsRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("dot") << ".";
        QTest::newRow("two dots") << "..";
    }

    void aDotValueIsRefusedBeforeSending()
    {
        QFETCH(QString, value);
        // The wildcard would answer any path below it with success, so an error here can't be a
        // 404 from the service. It has to come from the client itself.
        m_service->onJson("GET", "/api/mobile/v2/*", QJsonObject{{"status", "success"}});
        Outcome out;
        track(DioClient::get(&m_screen)->get(serviceUrl(servicePath({"api/mobile/v2/theory/pdd", value}))), &m_screen, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QVERIFY(!out.error->hasResponse());
        QCOMPARE(out.error->message(), QStringLiteral("неверный адрес запроса"));
        // Path rules treat "." and ".." as steps, so ".." would turn /theory/pdd/.. into /theory/.
        // The address is refused before anything is sent.
        QVERIFY(m_service->requests().isEmpty());
    }
};

VELORA_TEST_MAIN(DioClientTest)
#include "tst_dio_client.moc"
