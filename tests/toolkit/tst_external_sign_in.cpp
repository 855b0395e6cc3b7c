/*
 * Drives OAuthSignIn through complete attempts, with a local fake service as the provider and a
 * launcher backend as the browser. The sign-in listens on a loopback port and hands the authorize
 * address to BrowserAgent, which fetches it and carries the provider's redirect back to that port;
 * the code is then exchanged at the token handler and the callback gets the outcome. The replies
 * arrive through the event loop, so a test starts an attempt, reads the port and opened address at
 * once, then waits. The provider handlers share the challenge, redirect address and prepared token
 * answer through members.
 */
#include "support/test_main.h"

#include "src/classes/app_settings.h"
#include "support/fake_service.h"
#include "toolkit/external_sign_in.h"
#include "toolkit/launcher.h"
#include "toolkit/network_access.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

// Stands in for the user at the browser: opens the authorize address, then follows the
// provider's redirect to the program's loopback address.
class BrowserAgent : public launcher::Backend
{
public:
    // Registering here sends the addresses opened through the launcher to open() below for as long
    // as this object lives; the destructor takes the registration back, so the launcher is not
    // left with a dangling pointer.
    BrowserAgent() { launcher::setBackend(this); }
    ~BrowserAgent() override { launcher::setBackend(nullptr); }

    // When false, open() records the address and goes no further, which leaves a sign-in attempt
    // waiting for an answer that does not come.
    bool follow = true;
    QList<QUrl> opened;
    QString loopbackAnswer;

    bool openFile(const QString &) override { return false; }

    bool open(const QUrl &url) override
    {
        // Recorded before the follow check, so the address can be inspected in both modes.
        opened.append(url);
        if (!follow)
            return true;
        QNetworkRequest request(url);
        // The redirect must not be followed automatically: the 302 reply itself has to finish here
        // so that its Location header can be read.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = network::manager()->get(request);
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            reply->deleteLater();
            const QUrl location = QUrl(QString::fromUtf8(reply->rawHeader("Location")));
            // A reply without a Location header gives an empty, invalid QUrl, and the walk ends
            // there.
            if (!location.isValid())
                return;
            QNetworkReply *back = network::manager()->get(QNetworkRequest(location));
            QObject::connect(back, &QNetworkReply::finished, back, [this, back] {
                loopbackAnswer = QString::fromUtf8(back->readAll());
                back->deleteLater();
            });
        });
        // Returns before either request has finished, so the caller of vkLogIn() still sees a
        // running attempt with its listener open.
        return true;
    }
};

// Tries a real connection, blocking for up to a second, so a listener counts as closed when the
// system refuses it and not just when the sign-in reports port 0.
bool portListens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(1000);
}

} // namespace

class ExternalSignInTest : public QObject
{
    Q_OBJECT
    FakeService m_service;
    BrowserAgent m_agent;
    // The code_challenge of the latest authorize request, kept so the token handler can check the
    // verifier against it.
    QString m_challenge;
    QString m_redirect;
    // Read when the token request arrives, so a test may set it after serveProvider().
    FakeResponse m_tokenAnswer;

    // Installs both provider endpoints. The word STATE in redirectQuery is replaced by the state
    // of the actual request; a query such as "code=code-1&state=other" has no such word and goes
    // back with the wrong state. The match is case-sensitive, so the parameter name "state" stays
    // as it is.
    void serveProvider(const QString &redirectQuery)
    {
        m_service.on("GET", "/oauth/authorize", [this, redirectQuery](const FakeRequest &r) {
            m_challenge = r.queryValue("code_challenge");
            m_redirect = r.queryValue("redirect_uri");
            QString query = redirectQuery;
            // Encoded again because queryValue() gives a plain value, and a character such as & in
            // it would split the query.
            query.replace("STATE", QString::fromLatin1(QUrl::toPercentEncoding(r.queryValue("state"))));
            return FakeResponse::bytes("", "text/plain", 302)
                .withHeader("Location", (m_redirect + "?" + query).toUtf8());
        });
        m_service.on("POST", "/oauth/token", [this](const FakeRequest &r) {
            const QUrlQuery form(QString::fromUtf8(r.body));
            const QByteArray verifier = form.queryItemValue("code_verifier").toLatin1();
            // The S256 rule of PKCE: the challenge is the unpadded base64url form of the
            // verifier's SHA-256. A verifier has at least 43 characters, which is checked below.
            const QString challenge = QString::fromLatin1(
                QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
            // A public client proves itself with the verifier, so a client_secret in the form is
            // refused too. The description "PKCE" matches no expected text in the table, so a
            // failure here shows up in the comparison.
            if (form.queryItemValue("code") != "code-1" || challenge != m_challenge || verifier.size() < 43
                || form.hasQueryItem("client_secret") || form.queryItemValue("client_id") != "test-client")
                return FakeResponse::json(QJsonObject{{"error", "invalid_grant"}, {"error_description", "PKCE"}}, 400);
            return m_tokenAnswer;
        });
    }

private slots:
    void initTestCase()
    {
        // VK gets absolute addresses and Yandex gets bare paths, so both forms of the setting are
        // exercised.
        qputenv("VELORA_VK_AUTHORIZE_URL", (m_service.baseUrl() + "/oauth/authorize").toUtf8());
        qputenv("VELORA_VK_TOKEN_URL", (m_service.baseUrl() + "/oauth/token").toUtf8());
        qputenv("VELORA_VK_CLIENT_ID", "test-client");
        qputenv("VELORA_YANDEX_AUTHORIZE_URL", "/oauth/authorize"); // on the service host
        qputenv("VELORA_YANDEX_TOKEN_URL", "/oauth/token");
        qputenv("VELORA_YANDEX_CLIENT_ID", "test-client");
        settings::useSignInProviders();
    }
    // Runs before each test function and each data row, so handlers, opened addresses and changes
    // to follow do not carry over.
    void init()
    {
        m_service.clear();
        m_agent.opened.clear();
        m_agent.follow = true;
        m_tokenAnswer = FakeResponse::json(QJsonObject{{"access_token", "tok-1"}, {"token_type", "bearer"}, {"expires_in", 3600}});
    }

    // The text column holds the access token for a Token result and the expected errorDescription
    // for the other kinds.
    void vkFlowOutcomes_data()
    {
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<FakeResponse>("token");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const FakeResponse granted =
            FakeResponse::json(QJsonObject{{"access_token", "tok-1"}, {"token_type", "bearer"}, {"expires_in", 3600}});
        QTest::newRow("allowed") << "code=code-1&state=STATE" << granted << int(VkLoginResult::Kind::Token) << "tok-1";
        QTest::newRow("refused") << "error=access_denied&state=STATE" << granted << int(VkLoginResult::Kind::Cancelled)
                                 << "";
        QTest::newRow("provider error") << "error=server_error&error_description=%D0%A1%D0%B1%D0%BE%D0%B9&state=STATE"
                                        << granted << int(VkLoginResult::Kind::Error) << "Сбой";
        QTest::newRow("token refused")
            << "code=code-1&state=STATE"
            << FakeResponse::json(QJsonObject{{"error", "invalid_grant"}, {"error_description", "Код недействителен"}}, 400)
            << int(VkLoginResult::Kind::Error) << "Код недействителен";
        QTest::newRow("token answer without a token")
            << "code=code-1&state=STATE" << FakeResponse::json(QJsonObject{{"token_type", "bearer"}})
            << int(VkLoginResult::Kind::NoToken) << "";
        // The code is good and the token answer would grant access; the mismatched state alone has
        // to turn this into an error.
        QTest::newRow("foreign state") << "code=code-1&state=other" << granted << int(VkLoginResult::Kind::Error)
                                       << "invalid_request";
    }
    void vkFlowOutcomes()
    {
        QFETCH(QString, redirect);
        QFETCH(FakeResponse, token);
        QFETCH(int, kind);
        QFETCH(QString, text);
        serveProvider(redirect);
        m_tokenAnswer = token;
        OAuthSignIn signIn;
        QObject context;
        std::optional<VkLoginResult> result;
        int calls = 0;
        signIn.vkLogIn({"email"}, &context, [&](const VkLoginResult &r) {
            result = r;
            ++calls;
        });
        // Taken right after the call, since the listener exists by then and the port reads 0 once
        // the attempt is over.
        const quint16 port = signIn.listeningPort();
        QVERIFY(port != 0);
        QCOMPARE(m_agent.opened.size(), 1);
        const QUrlQuery authorize(m_agent.opened.first());
        QCOMPARE(authorize.queryItemValue("scope"), QStringLiteral("email"));
        QCOMPARE(authorize.queryItemValue("code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(authorize.queryItemValue("client_id"), QStringLiteral("test-client"));
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        // The redirect address must carry the very port that was listening, or the browser would
        // return to nobody.
        QCOMPARE(m_redirect, QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QCOMPARE(int(result->kind), kind);
        if (result->kind == VkLoginResult::Kind::Token)
            QCOMPARE(result->accessToken, text);
        else
            QCOMPARE(result->errorDescription, text);
        // the attempt is over: no listener is left
        QCOMPARE(signIn.listeningPort(), quint16(0));
        QTRY_VERIFY(!portListens(port));
        // Leaves time for a second callback, which would make calls 2.
        QTest::qWait(20);
        QCOMPARE(calls, 1);
    }

    void yandexTokenComesAsAMap()
    {
        serveProvider("code=code-1&state=STATE");
        OAuthSignIn signIn;
        QObject context;
        // Two levels of optional: the outer one says that the callback ran, the inner one whether
        // it brought a map.
        std::optional<YandexSignInResult> result;
        signIn.yandexSignIn(&context, [&](const YandexSignInResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 10000);
        QVERIFY(result->has_value());
        QCOMPARE((*result)->value("token").toString(), QStringLiteral("tok-1"));
        QVERIFY(!QUrlQuery(m_agent.opened.first()).hasQueryItem("scope") || QUrlQuery(m_agent.opened.first()).queryItemValue("scope").isEmpty());
    }

    void aNewAttemptOrAGoneContextEndsTheRunningOneSilently()
    {
        serveProvider("code=code-1&state=STATE");
        // Without the browser's return neither attempt can finish by itself, so what ends them is
        // the second call and then the deleted context.
        m_agent.follow = false;
        OAuthSignIn signIn;
        int firstCalls = 0;
        QObject first;
        signIn.vkLogIn({"email"}, &first, [&](const VkLoginResult &) { ++firstCalls; });
        const quint16 firstPort = signIn.listeningPort();
        QVERIFY(firstPort != 0);

        auto second = std::make_unique<QObject>();
        int secondCalls = 0;
        signIn.yandexSignIn(second.get(), [&](const YandexSignInResult &) { ++secondCalls; });
        const quint16 secondPort = signIn.listeningPort();
        // Two different ports show that the second attempt has a listener of its own; the next
        // line checks that the first one is closed.
        QVERIFY(secondPort != 0 && secondPort != firstPort);
        QTRY_VERIFY(!portListens(firstPort));

        second.reset(); // the dialog closed
        // Checked without turning the event loop: destroying the context has to end the attempt
        // immediately.
        QCOMPARE(signIn.listeningPort(), quint16(0));
        QTRY_VERIFY(!portListens(secondPort));
        QTest::qWait(20);
        QCOMPARE(firstCalls, 0);
        QCOMPARE(secondCalls, 0);
    }

    // One empty value is enough, whether it is the client id or an address. The callback still
    // comes, but no address is opened and no listener stays.
    void emptySettingMakesTheSignInUnavailable()
    {
        qputenv("VELORA_VK_CLIENT_ID", "");
        qputenv("VELORA_YANDEX_TOKEN_URL", "");
        OAuthSignIn signIn;
        QObject context;
        std::optional<VkLoginResult> vk;
        std::optional<YandexSignInResult> ya;
        signIn.vkLogIn({"email"}, &context, [&](const VkLoginResult &r) { vk = r; });
        // Waits for the first answer before starting the other sign-in, because a new attempt ends
        // a running one without calling back.
        QTRY_VERIFY(vk.has_value());
        signIn.yandexSignIn(&context, [&](const YandexSignInResult &r) { ya = r; });
        QTRY_VERIFY(ya.has_value());
        QCOMPARE(vk->kind, VkLoginResult::Kind::Unavailable);
        QVERIFY(!ya->has_value());
        QVERIFY(m_agent.opened.isEmpty());
        QCOMPARE(signIn.listeningPort(), quint16(0));
        // The environment belongs to the process, so the values from initTestCase() are put back.
        qputenv("VELORA_VK_CLIENT_ID", "test-client");
        qputenv("VELORA_YANDEX_TOKEN_URL", "/oauth/token");
    }
};

VELORA_TEST_MAIN(ExternalSignInTest)
#include "tst_external_sign_in.moc"
