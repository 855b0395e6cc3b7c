#include "support/test_main.h"

#include "support/fake_service.h"
#include "toolkit/http/body_decoding.h"
#include "toolkit/http/http_client.h"

#include <QProcess>
#include <QSslServer>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <optional>

namespace {
struct Outcome {
    bool done = false;
    std::optional<http::Response> response;
    std::optional<ServiceError> error;
};

void track(http::Call *call, QObject *context, Outcome &out)
{
    call->then(context, [&out](const http::Response &r) { out.response = r; },
               [&out](const ServiceError &e) { out.error = e; })
        ->finally(context, [&out] { out.done = true; });
}
} // namespace

class HttpClientTest : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    std::shared_ptr<http::Client> m_client;
    QObject m_owner;

    QString url(const QString &path) const { return m_service->baseUrl() + path; }

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        m_client = http::Client::create({m_service->baseUrl(), {{"Apikey", "k"}, {"Accept-Encoding", "gzip, deflate, br"}}});
    }

    void init() { m_service->clear(); }

    void bodiesAreSentAsJsonOrMultipart()
    {
        m_service->onJson("POST", "/echo", QJsonObject{{"status", "success"}});
        Outcome object, array, none, multipart;
        track(m_client->post(url("/echo"), QJsonObject{{"email", "а@б.рф"}}), &m_owner, object);
        QTRY_VERIFY(object.done);
        FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.jsonObject().value("email").toString(), QStringLiteral("а@б.рф"));

        track(m_client->post(url("/echo"), QJsonArray{QJsonObject{{"option", "a"}}, 2}), &m_owner, array);
        QTRY_VERIFY(array.done);
        QCOMPARE(m_service->lastRequest().json().toArray().size(), 2);

        track(m_client->post(url("/echo")), &m_owner, none);
        QTRY_VERIFY(none.done);
        QVERIFY(m_service->lastRequest().body.isEmpty());

        http::Multipart form{{"title", "Фото", {}, {}}, {"image", QByteArray("\x89PNG\r\n", 6), "a.png", "image/png"}};
        track(m_client->post(url("/echo"), form), &m_owner, multipart);
        QTRY_VERIFY(multipart.done);
        r = m_service->lastRequest();
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        QVERIFY(r.body.contains("name=\"image\"; filename=\"a.png\""));
        QVERIFY(r.body.contains("\x89PNG"));
        QVERIFY(r.body.contains(QStringLiteral("Фото").toUtf8()));
        QVERIFY(multipart.response);
    }

    void queryInTheAddressIsKeptAndEncoded()
    {
        m_service->onJson("POST", "/bookmarks/do", QJsonObject{{"bookmarked", true}});
        Outcome out;
        track(m_client->post(url("/bookmarks/do?issue_id=5"), {}, {{"name", "Иван & Co"}}), &m_owner, out);
        QTRY_VERIFY(out.done);
        const FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.queryValue("issue_id"), QStringLiteral("5"));
        QCOMPARE(r.queryValue("name"), QStringLiteral("Иван & Co"));
        QVERIFY(r.rawQuery.startsWith("issue_id=5&name="));
        QCOMPARE(r.header("Apikey"), QByteArray("k"));
    }

    void nullValuesSendBareKeys_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<http::Query>("query");
        QTest::addColumn<QString>("sent");
        QTest::newRow("bare") << "/slots" << http::Query{{"driver_id", QString()}} << "driver_id";
        QTest::newRow("empty value") << "/slots" << http::Query{{"driver_id", ""}} << "driver_id=";
        QTest::newRow("mixed") << "/slots" << http::Query{{"a", "1"}, {"b", QString()}, {"c", ""}} << "a=1&b&c=";
        QTest::newRow("bare in the address") << "/slots?driver_id&x=" << http::Query{{"y", "2"}}
                                             << "driver_id&x=&y=2";
    }
    void nullValuesSendBareKeys()
    {
        QFETCH(QString, address);
        QFETCH(http::Query, query);
        QFETCH(QString, sent);
        m_service->onJson("GET", "/slots", QJsonObject{});
        Outcome out;
        track(m_client->get(url(address), query), &m_owner, out);
        QTRY_VERIFY(out.done);
        QCOMPARE(m_service->lastRequest().rawQuery, sent);
    }

    void answersAreJsonWhateverTheirType_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("ok");
        QTest::newRow("json as text/html") << QByteArray(R"({"a":1})") << QByteArray("text/html") << true;
        QTest::newRow("json array") << QByteArray("[1,2]") << QByteArray("application/json") << true;
        QTest::newRow("html page") << QByteArray("<html></html>") << QByteArray("text/html") << false;
        QTest::newRow("empty") << QByteArray() << QByteArray("application/json") << false;
        QTest::newRow("truncated") << QByteArray(R"({"a":)") << QByteArray("application/json") << false;
    }

    void answersAreJsonWhateverTheirType()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, ok);
        m_service->onResponse("GET", "/a", FakeResponse::bytes(body, contentType));
        Outcome out;
        track(m_client->get(url("/a")), &m_owner, out);
        QTRY_VERIFY(out.done);
        QCOMPARE(bool(out.response), ok);
        if (!ok)
            QCOMPARE(out.error->kind(), ServiceError::Kind::Format);
    }

    void bytesAnswersComeAsTheyAre()
    {
        m_service->onResponse("GET", "/file.pdf", FakeResponse::bytes("%PDF-1.4 ...", "application/pdf").gzip());
        http::RequestOptions options;
        options.url = url("/file.pdf");
        options.responseType = http::ResponseType::Bytes;
        Outcome out;
        track(m_client->send(options), &m_owner, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.response);
        QCOMPARE(out.response->body, QByteArray("%PDF-1.4 ..."));
    }

    void errorStatusCarriesTheAnswer_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("bodyError");
        QTest::newRow("json error") << FakeResponse::error(422, "Код неверный") << 422 << "Код неверный";
        QTest::newRow("gzip error") << FakeResponse::error(500, "сбой").gzip() << 500 << "сбой";
        QTest::newRow("html") << FakeResponse::html(502) << 502 << "";
        QTest::newRow("error not text") << FakeResponse::json(QJsonObject{{"error", 5}}, 400) << 400 << "";
        QTest::newRow("array") << FakeResponse::json(QJsonArray{1}, 400) << 400 << "";
        QTest::newRow("bad gzip") << FakeResponse::bytes("not gzip", "application/json", 500).withHeader("Content-Encoding", "gzip")
                                  << 500 << "";
    }

    void errorStatusCarriesTheAnswer()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(int, status);
        QFETCH(QString, bodyError);
        m_service->onResponse("GET", "/e", answer);
        Outcome out;
        track(m_client->get(url("/e")), &m_owner, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Http);
        QCOMPARE(out.error->status(), status);
        QCOMPARE(out.error->bodyError(), bodyError);
    }

    void cancelEndsTheRequestAsCancelled()
    {
        m_service->onResponse("GET", "/slow", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(2000));
        CancelToken token;
        Outcome out;
        track(m_client->get(url("/slow"), {}, token), &m_owner, out);
        QTRY_COMPARE(m_service->requestCount(), 1);
        token.cancel();
        QVERIFY(!out.done); // never inside the canceller
        QTRY_VERIFY(out.done);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Cancelled);

        // A token cancelled before the request starts: nothing is sent.
        Outcome early;
        track(m_client->get(url("/slow"), {}, token), &m_owner, early);
        QVERIFY(!early.done);
        QTRY_VERIFY(early.done);
        QCOMPARE(early.error->kind(), ServiceError::Kind::Cancelled);
        QCOMPARE(m_service->requestCount(), 1);
    }

    void aRequestCancelledWhileConnectingDoesNotHoldUpTheNext()
    {
        // A new host, so the first request opens a new connection and is cancelled meanwhile.
        FakeService fresh;
        fresh.onJson("GET", "/month", QJsonObject{{"a", 1}});
        CancelToken first;
        Outcome cancelled, next;
        track(m_client->get(fresh.baseUrl() + "/month", {}, first), &m_owner, cancelled);
        first.cancel();
        track(m_client->get(fresh.baseUrl() + "/month"), &m_owner, next);
        QTRY_VERIFY(next.done);
        QVERIFY(next.response);
        QCOMPARE(next.response->object().value("a").toInt(), 1);
        QVERIFY(cancelled.done);
    }

    void lateAnswerForAClosedScreenIsDropped()
    {
        m_service->onResponse("GET", "/slow", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(200));
        auto *screen = new QObject;
        bool called = false;
        bool finished = false;
        m_client->get(url("/slow"))
            ->then(screen, [&](const http::Response &) { called = true; }, [&](const ServiceError &) { called = true; })
            ->finally(&m_owner, [&] { finished = true; });
        delete screen;
        QTRY_VERIFY(finished);
        QVERIFY(!called);
    }

    void failureInsideTheSuccessHandlerReachesTheErrorHandler()
    {
        m_service->onJson("GET", "/a", QJsonObject{{"status", "error"}});
        Outcome thrown, shape;
        m_client->get(url("/a"))
            ->then(&m_owner, [](const http::Response &r) {
                if (r.object().value("status").toString() != "success")
                    throw ServiceError::format(QStringLiteral("Ответ сервера не распознан"));
            }, [&](const ServiceError &e) { thrown.error = e; })
            ->finally(&m_owner, [&] { thrown.done = true; });
        QTRY_VERIFY(thrown.done);
        QCOMPARE(thrown.error->kind(), ServiceError::Kind::Format);
        QCOMPARE(thrown.error->message(), QStringLiteral("Ответ сервера не распознан"));

        m_client->get(url("/a"))
            ->then(&m_owner, [](const http::Response &r) { r.array(); }, [&](const ServiceError &e) { shape.error = e; })
            ->finally(&m_owner, [&] { shape.done = true; });
        QTRY_VERIFY(shape.done);
        QCOMPARE(shape.error->kind(), ServiceError::Kind::Other);
    }

    void interceptorsSeeEveryHookInOrder()
    {
        struct Recorder : http::Interceptor {
            QStringList *log;
            QString name;
            void onRequest(http::RequestOptions &o) override { *log << name + " request"; o.setQueryItem("x", name); }
            void onResponse(http::Response &) override { *log << name + " response"; }
            void onError(const ServiceError &e, Next next) override { *log << name + " error"; next(e); }
        };
        QStringList log;
        auto client = http::Client::create();
        auto a = std::make_unique<Recorder>();
        a->log = &log;
        a->name = "a";
        auto b = std::make_unique<Recorder>();
        b->log = &log;
        b->name = "b";
        client->addInterceptor(std::move(a));
        client->addInterceptor(std::move(b));
        m_service->onJson("GET", "/ok", {});
        Outcome ok, failed;
        track(client->get(url("/ok")), &m_owner, ok);
        QTRY_VERIFY(ok.done);
        QCOMPARE(m_service->lastRequest().rawQuery, QStringLiteral("x=b"));
        track(client->get(url("/missing")), &m_owner, failed);
        QTRY_VERIFY(failed.done);
        QCOMPARE(log, (QStringList{"a request", "b request", "a response", "b response", "a request", "b request",
                                   "a error", "b error"}));
    }

    void connectionFailures()
    {
        // A port with nobody listening.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        Outcome refused;
        track(m_client->get(QStringLiteral("https://127.0.0.1:%1/a").arg(port)), &m_owner, refused);
        QTRY_VERIFY(refused.done);
        QCOMPARE(refused.error->kind(), ServiceError::Kind::Connection);
        QVERIFY(!refused.error->hasResponse());

        m_service->onResponse("GET", "/drop", FakeResponse::drop().delayed(50));
        Outcome dropped;
        track(m_client->get(url("/drop")), &m_owner, dropped);
        QTRY_VERIFY(dropped.done);
        QCOMPARE(dropped.error->kind(), ServiceError::Kind::Connection);
    }

    void untrustedCertificateIsRefused()
    {
        // A server whose certificate no trusted CA signed.
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", "k.pem", "-out", "c.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        QVERIFY(openssl.waitForFinished(30000));
        QFile certFile(dir.filePath("c.pem")), keyFile(dir.filePath("k.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslServer server;
        server.setSslConfiguration(config);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        bool answered = false;
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&answered, socket] {
                answered = true;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
            });
        });
        Outcome out;
        track(m_client->get(QStringLiteral("https://127.0.0.1:%1/a").arg(server.serverPort())), &m_owner, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Http);
        QVERIFY(!out.error->hasResponse());
        QVERIFY(!answered);
    }

    void decodingHandlesEveryEncoding()
    {
        const QByteArray text = QByteArray("{\"a\":\"") + QByteArray(5000, 'x') + "\"}";
        QCOMPARE(http::decodeBody(http::gzipCompress(text), "gzip"), std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(http::deflateCompress(text), "Deflate"), std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(FakeResponse::bytes(text, "").brotli().body, "br"), std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(http::gzipCompress(FakeResponse::bytes(text, "").brotli().body), "br, gzip"),
                 std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(text, "identity"), std::optional<QByteArray>(text));
        QVERIFY(!http::decodeBody(text, "gzip"));
        QVERIFY(!http::decodeBody(http::gzipCompress(text).left(40), "gzip"));
        QVERIFY(!http::decodeBody(text, "zstd"));
    }
};


VELORA_TEST_MAIN(HttpClientTest)
#include "tst_http_client.moc"
