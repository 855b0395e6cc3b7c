/*
 * Drives the HTTP client over local sockets and checks both ends: what the caller is told, and
 * what the server side recorded. Requests go to a fake service, a relay that drops a chosen
 * connection, or a server whose answer hardly ends. track() ties a call to an Outcome; a test
 * starts the call, lets the event loop run until done is set, and only then reads the response or
 * error. The shared client and service serve the whole run, with the service cleared before each
 * test; tests that depend on fresh connections, interceptors or special options make their own.
 * Time limits are tested with a manual clock that must be set back to real time afterwards.
 */
#include "support/test_main.h"

#include "support/endless_answer.h"
#include "support/fake_service.h"
#include "toolkit/http/body_decoding.h"
#include "toolkit/http/http_client.h"
#include "toolkit/network_access.h"
#include "toolkit/timer_source.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSslServer>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <algorithm>
#include <brotli/encode.h>
#include <optional>

namespace {
// While done is false both optionals mean "not known yet". A call that succeeds fills response,
// one that fails fills error, and done follows in either case.
struct Outcome {
    bool done = false;
    std::optional<http::Response> response;
    std::optional<ServiceError> error;
};

// Gives brotli test input from the library itself, at quality 1, which favours speed over size.
// That matters for input just past the inflation cap.
QByteArray brotli(const QByteArray &data)
{
    // An in and out value: it goes in as the room in the buffer, here the worst case for this
    // input, and comes back as the number of bytes written.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, size_t(data.size()),
                          reinterpret_cast<const uint8_t *>(data.constData()), &size, reinterpret_cast<uint8_t *>(out.data()));
    // Cuts off the unused, uninitialized tail, which would otherwise follow the compressed stream
    // as garbage.
    out.resize(qsizetype(size));
    return out;
}

// A TCP relay to the test server that closes the n-th new connection at once.
class DroppingProxy : public QObject
{
public:
    // The count of connections starts at 1: with dropNth 3 the first two are relayed, the third is
    // aborted and later ones are relayed again. At most one connection is ever dropped, and a
    // dropNth never reached drops none.
    DroppingProxy(quint16 target, int dropNth) : m_target(target), m_dropNth(dropNth)
    {
        // No port is given, so the system picks a free one; port() tells the client where to
        // connect.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Several connections may be waiting when the signal comes, so the queue is emptied
            // each time.
            while (QTcpSocket *in = m_server.nextPendingConnection()) {
                if (++m_count == m_dropNth) {
                    ++m_dropped;
                    // The connection is closed before a byte of it is relayed, so nothing sent on
                    // it can have reached the real server.
                    in->abort();
                    in->deleteLater();
                    continue;
                }
                // The outgoing socket is a child of the incoming one, so deleting the incoming one
                // ends both halves of the relay.
                auto *out = new QTcpSocket(in);
                out->connectToHost(QHostAddress::LocalHost, m_target);
                connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
                // Passes on what the client sent while the outgoing connection was still being set
                // up, since readyRead may not fire again for bytes that have already arrived.
                connect(out, &QTcpSocket::connected, out, [in, out] { out->write(in->readAll()); });
                connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
                // disconnectFromHost() first writes out what is still buffered, so the end of an
                // answer is not lost when the server closes.
                connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
                connect(in, &QTcpSocket::disconnected, in, [in] { in->deleteLater(); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int dropped() const { return m_dropped; }

private:
    QTcpServer m_server;
    quint16 m_target;
    int m_dropNth;
    // Counts every accepted connection, the dropped one included.
    int m_count = 0;
    int m_dropped = 0;
};

// The handlers keep a reference to out, so it must stay at the same address and outlive the call.
// The context decides whether the handlers still run when the result comes.
void track(http::Call *call, QObject *context, Outcome &out)
{
    // finally() is chained after then(), so response or error is already filled in when done
    // becomes true. Every wait on done followed by a look at the result relies on this order.
    call->then(context, [&out](const http::Response &r) { out.response = r; },
               [&out](const ServiceError &e) { out.error = e; })
        ->finally(context, [&out] { out.done = true; });
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name then runs once for each row. Connections opened by the
// shared client may outlive a test, so a test that counts or breaks connections uses a service at
// an address of its own.
class HttpClientTest : public QObject
{
    Q_OBJECT
    FakeService *m_service = nullptr;
    std::shared_ptr<http::Client> m_client;
    // Context for the handlers. It lives as long as the test object, so a handler tied to it is
    // not silenced halfway through a test.
    QObject m_owner;

    QString url(const QString &path) const { return m_service->baseUrl() + path; }

private slots:
    void initTestCase()
    {
        m_service = new FakeService(this);
        // Default headers for the requests of this client; Apikey is looked for at the service in
        // queryInTheAddressIsKeptAndEncoded(). Qt stops unpacking answers by itself once
        // Accept-Encoding is set by hand, so the client has to decode them.
        m_client = http::Client::create({m_service->baseUrl(), {{"Apikey", "k"}, {"Accept-Encoding", "gzip, deflate, br"}}});
    }

    // Runs before every test and every data row. The exact request counts below hold only because
    // earlier requests and answers are gone.
    void init() { m_service->clear(); }

    // Sends the four kinds of body one after another. Each call is awaited before the next starts,
    // because lastRequest() knows only the latest.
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

        // With no body argument, the request must go out with an empty body rather than with an
        // empty JSON object.
        track(m_client->post(url("/echo")), &m_owner, none);
        QTRY_VERIFY(none.done);
        QVERIFY(m_service->lastRequest().body.isEmpty());

        // A part is its name, content, file name and content type. With the last two empty,
        // "title" is a plain field. The length 6 counts the byte 0x89, the letters PNG, CR and LF.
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

    // A quote, CR or LF in a field or file name is sent as %22, %0D or %0A, while characters such
    // as ";" and "=" stay as they are. So pic"; becomes pic%22; and the name can neither close its
    // quotes nor start a new line.
    void multipartNamesCannotAddHeaderLines()
    {
        m_service->onJson("POST", "/upload", QJsonObject{{"status", "success"}});
        const QString hostile = QStringLiteral("pic\"; name=\"other\"; x=\"\r\nX-Injected: yes\r\n.png");
        http::Multipart form{{"file\"\r\nX-Field: 1", "bytes", hostile, "image/png"}};
        Outcome out;
        track(m_client->post(url("/upload"), form), &m_owner, out);
        QTRY_VERIFY(out.done);
        const QByteArray body = m_service->lastRequest().body;
        // The words themselves may stay inside the quoted name. Only a line break right before
        // them would make them a header, so the search includes the "\n".
        QVERIFY2(!body.contains("\nX-Injected") && !body.contains("\nX-Field"), body.constData());
        QVERIFY2(body.contains("Content-Disposition: form-data; name=\"file%22%0D%0AX-Field: 1\"; "
                               "filename=\"pic%22; name=%22other%22; x=%22%0D%0AX-Injected: yes%0D%0A.png\"\r\n"
                               "Content-Type: image/png\r\n\r\nbytes\r\n"),
                 body.constData());
        // One part went in, so one part header must come out.
        QCOMPARE(body.count("Content-Disposition"), 1);
    }

    // Each row names a method, the kind of body and how many such requests are started together.
    // The last one starts 60 at once, more than Qt's default of six parallel HTTP/1.1 connections
    // to a host, so that some have to queue.
    void changesReachTheServiceAtMostOnce_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("body"); // "", "json", "form"
        QTest::addColumn<int>("count");
        QTest::newRow("a POST with JSON") << QByteArray("POST") << "json" << 1;
        QTest::newRow("a POST without a body") << QByteArray("POST") << "" << 1;
        QTest::newRow("a picture upload") << QByteArray("POST") << "form" << 1;
        QTest::newRow("a PUT") << QByteArray("PUT") << "json" << 1;
        QTest::newRow("a DELETE") << QByteArray("DELETE") << "" << 1;
        QTest::newRow("many POSTs at once") << QByteArray("POST") << "json" << 60;
    }
    void changesReachTheServiceAtMostOnce()
    {
        // The service reads each change, then its connection drops before any answer: the
        // change may have been made, so it is never sent again and fails as a connection failure.
        QFETCH(QByteArray, method);
        QFETCH(QString, body);
        QFETCH(int, count);
        // A host of its own: Qt's budget of resends is per connection and an earlier row may have spent it.
        FakeService service;
        service.onResponse(method, "/change/:n", FakeResponse::drop());
        // Sized before the first request: track() keeps references to the elements, and a vector
        // that grew later would move them.
        std::vector<Outcome> outs(static_cast<std::size_t>(count));
        // The index becomes part of the path, so requestsTo() can count each change separately.
        for (int i = 0; i < count; ++i) {
            http::RequestOptions options;
            options.method = method;
            options.url = service.baseUrl() + "/change/" + QString::number(i);
            // An empty kind matches neither branch and leaves the request without a body.
            if (body == "json")
                options.body = QJsonObject{{"text", "Привет"}};
            else if (body == "form")
                options.body = http::Multipart{{"file", "\x89PNG", "a.png", "image/png"}};
            track(m_client->send(options), &m_owner, outs[std::size_t(i)]);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outs.begin(), outs.end(), [](const Outcome &o) { return o.done; }), 20000);
        // Qt may also give up a change queued behind a dropped connection before sending it.
        for (int i = 0; i < count; ++i) {
            const Outcome &out = outs[std::size_t(i)];
            QVERIFY(out.error);
            QCOMPARE(out.error->kind(), ServiceError::Kind::Connection);
            QVERIFY(service.requestsTo("/change/" + QString::number(i)).size() <= 1);
        }
        // A lone request has nothing to queue behind, so it must have arrived exactly once. The
        // check for at most one above would also pass if it had never been sent.
        if (count == 1)
            QCOMPARE(service.requestCount(), 1);
    }

    // The query given as an argument is added after the one already in the address. The "&" inside
    // the name must be encoded, or the service would read "Иван " and a second key.
    void queryInTheAddressIsKeptAndEncoded()
    {
        m_service->onJson("POST", "/bookmarks/do", QJsonObject{{"bookmarked", true}});
        Outcome out;
        // The empty braces stand for the body; the query is the third argument.
        track(m_client->post(url("/bookmarks/do?issue_id=5"), {}, {{"name", "Иван & Co"}}), &m_owner, out);
        QTRY_VERIFY(out.done);
        const FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.queryValue("issue_id"), QStringLiteral("5"));
        QCOMPARE(r.queryValue("name"), QStringLiteral("Иван & Co"));
        QVERIFY(r.rawQuery.startsWith("issue_id=5&name="));
        QCOMPARE(r.header("Apikey"), QByteArray("k"));
    }

    // Null and empty strings differ here: a null value sends the key alone, an empty one sends the
    // key with "=". So a=1, a null b and an empty c give "a=1&b&c=".
    void nullValuesSendBareKeys_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<http::Query>("query");
        QTest::addColumn<QString>("sent");
        QTest::newRow("bare") << "/slots" << http::Query{{"driver_id", QString()}} << "driver_id";
        QTest::newRow("empty value") << "/slots" << http::Query{{"driver_id", ""}} << "driver_id=";
        QTest::newRow("mixed") << "/slots" << http::Query{{"a", "1"}, {"b", QString()}, {"c", ""}} << "a=1&b&c=";
        // What the address already holds keeps its form, both the bare key and the empty value,
        // and the new item is joined on with "&".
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
        // The raw query is compared, so that "driver_id" and "driver_id=" cannot pass for one
        // another.
        QCOMPARE(m_service->lastRequest().rawQuery, sent);
    }

    // A "+" read raw would be a space to the service: the version "1.3.5+26" must arrive whole.
    void queryValuesArePercentEncoded_data()
    {
        // "sent" is the query as it travels and "read" is the value the service gets after
        // decoding it. A null "read" skips the second check.
        QTest::addColumn<http::Query>("query");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("read");
        QTest::newRow("plus") << http::Query{{"v", "1.3.5+26"}} << "v=1.3.5%2B26" << "1.3.5+26";
        QTest::newRow("space") << http::Query{{"q", "a b"}} << "q=a%20b" << "a b";
        QTest::newRow("separators") << http::Query{{"q", "a&b=c?d#e"}} << "q=a%26b%3Dc%3Fd%23e" << "a&b=c?d#e";
        QTest::newRow("percent") << http::Query{{"q", "100%"}} << "q=100%25" << "100%";
        // Encoding works on the UTF-8 bytes: И is D0 98 and в is D0 B2.
        QTest::newRow("cyrillic") << http::Query{{"q", "Ив"}} << "q=%D0%98%D0%B2" << "Ив";
        // Keys are encoded by the same rule as values. The row is about the key, so no value is
        // read back.
        QTest::newRow("key") << http::Query{{"a+b", "1"}} << "a%2Bb=1" << QString();
    }
    void queryValuesArePercentEncoded()
    {
        QFETCH(http::Query, query);
        QFETCH(QString, sent);
        QFETCH(QString, read);
        m_service->onJson("GET", "/search", QJsonObject{});
        Outcome out;
        track(m_client->get(url("/search"), query), &m_owner, out);
        QTRY_VERIFY(out.done);
        const FakeRequest r = m_service->lastRequest();
        QCOMPARE(r.rawQuery, sent);
        if (!read.isNull())
            QCOMPARE(r.queryValue(query.first().first), read);
    }

    // The body alone decides: valid JSON is accepted under text/html, while HTML, an empty body or
    // cut-off JSON fails as a format error even if the type says JSON.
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

    // Asking for bytes skips the JSON check, which this body would fail, but the gzip layer is
    // still removed: the caller gets the original text and not the compressed form.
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

    // An error status always gives an Http error with that status. bodyError() holds the text the
    // service sent as its error, and is empty if the answer is HTML, an array, undecodable, or has
    // a number under "error".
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
        // The body is not gzip although the header says so. Failing to decode it must not hide the
        // status 500 behind a format error.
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

    // A cancelled call ends through its error handler with the kind Cancelled, and that handler
    // runs later from the event loop, not inside cancel().
    void cancelEndsTheRequestAsCancelled()
    {
        m_service->onResponse("GET", "/slow", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(2000));
        CancelToken token;
        Outcome out;
        track(m_client->get(url("/slow"), {}, token), &m_owner, out);
        // Waits until the service has the request, so that the cancel meets one already in flight.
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
        // Still the one request from the first half: the second call ended without reaching the
        // service.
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
        // The event loop has not run since the request was made, so its connection cannot be ready
        // yet.
        first.cancel();
        track(m_client->get(fresh.baseUrl() + "/month"), &m_owner, next);
        QTRY_VERIFY(next.done);
        QVERIFY(next.response);
        QCOMPARE(next.response->object().value("a").toInt(), 1);
        // Checked without waiting: the cancelled call must already have ended by the time the next
        // one is answered.
        QVERIFY(cancelled.done);
    }

    // Cancelling ends the call for the caller at once, but the rest of the answer is still read
    // and thrown away. That leaves the connection fit for reuse, so two requests arrive over a
    // single connection.
    void aCancelledReadLeavesItsConnectionToTheNext()
    {
        // A host of its own, so that no connection of another test serves it.
        FakeService fresh;
        fresh.onResponse("GET", "/month", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(300));
        CancelToken first;
        Outcome cancelled, next;
        track(m_client->get(fresh.baseUrl() + "/month", {}, first), &m_owner, cancelled);
        QTRY_COMPARE(fresh.requestCount(), 1);
        first.cancel();
        QTRY_VERIFY(cancelled.done);
        QCOMPARE(cancelled.error->kind(), ServiceError::Kind::Cancelled);
        QVERIFY(!cancelled.response); // its answer still comes, unseen
        // The old answer has to run out before the next request starts. With the connection still
        // busy, that request could open a second one and the count below would be 2.
        QVERIFY(FakeService::waitForClientsToSettle());
        QVERIFY(!cancelled.response);

        track(m_client->get(fresh.baseUrl() + "/month"), &m_owner, next);
        QTRY_VERIFY(next.done);
        QVERIFY(next.response);
        QCOMPARE(fresh.requestCount(), 2);
        QCOMPARE(fresh.connectionCount(), 1);
    }

    // Reading on after a cancel has two limits, three seconds and about a megabyte. The trickle is
    // slow enough to meet only the first, the flood big enough to meet the second.
    void aCancelledReadThatKeepsComingIsCutOff()
    {
        // From here on timers move only through advance().
        TimerSource::useManual();
        // A failed check returns from the test early; the guard then still restores real time for
        // the tests that follow.
        const auto real = qScopeGuard([] { TimerSource::useReal(); });
        // A trickle ends three seconds after the cancel ...
        m_service->onResponse("GET", "/trickle", FakeResponse::json(QJsonObject{{"a", QString(100000, u'x')}}).chunked(1, 20));
        CancelToken token;
        Outcome trickle;
        track(m_client->get(url("/trickle"), {}, token), &m_owner, trickle);
        QTRY_COMPARE(m_service->requestCount(), 1);
        token.cancel();
        QTRY_VERIFY(trickle.done);
        QCOMPARE(trickle.error->kind(), ServiceError::Kind::Cancelled);
        // 2900 ms after the cancel the answer is still being read; the further 100 ms below make
        // up the full 3000 and end it.
        TimerSource::advance(2900);
        QVERIFY(!FakeService::waitForClientsToSettle(100));
        TimerSource::advance(100);
        QVERIFY(FakeService::waitForClientsToSettle());

        // ... and a flood past its first megabyte.
        EndlessAnswer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
                             QByteArray(64 * 1024, '1'), 1 << 20);
        // The server has 64 KiB times 1048576 to send, 64 GiB in all, so the flood cannot finish
        // by itself within the test.
        CancelToken floodToken;
        Outcome flood;
        track(m_client->get(server.url("/flood"), {}, floodToken), &m_owner, flood);
        // The cancel must come when data is already flowing.
        QTRY_VERIFY(server.sent() > 0);
        floodToken.cancel();
        QTRY_VERIFY(flood.done);
        QCOMPARE(flood.error->kind(), ServiceError::Kind::Cancelled);
        // The clock is still manual and is not advanced here, so the time limit cannot be what
        // stops the flood.
        QVERIFY(FakeService::waitForClientsToSettle());
        // The count is taken at the sending end, where data sitting in socket buffers is included.
        // The bound is therefore 64 MiB, well above the client's own limit.
        QVERIFY2(server.sent() < (64LL << 20), qPrintable(QString::number(server.sent())));
    }

    // The result handlers belong to the screen and finally() to m_owner. Deleting the screen must
    // silence both result handlers, while finally() still runs and shows that the call has ended.
    void lateAnswerForAClosedScreenIsDropped()
    {
        m_service->onResponse("GET", "/slow", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(200));
        auto *screen = new QObject;
        bool called = false;
        bool finished = false;
        m_client->get(url("/slow"))
            ->then(screen, [&](const http::Response &) { called = true; }, [&](const ServiceError &) { called = true; })
            ->finally(&m_owner, [&] { finished = true; });
        // The answer takes 200 ms, so the screen is gone before it comes.
        delete screen;
        QTRY_VERIFY(finished);
        QVERIFY(!called);
    }

    // An exception thrown in the success handler goes to the error handler of the same then(), so
    // callers can check the shape of an answer where they use it. A thrown ServiceError keeps its
    // kind and message.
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

    // Interceptors run in the order they were added, for answers and errors as well as for
    // requests; the order is not reversed on the way back.
    void interceptorsSeeEveryHookInOrder()
    {
        struct Recorder : http::Interceptor {
            QStringList *log;
            QString name;
            // Both recorders set the same key, and the later one replaces the value: the service
            // sees "x=b" and not two items.
            void onRequest(http::RequestOptions &o) override { *log << name + " request"; o.setQueryItem("x", name); }
            void onResponse(http::Response &) override { *log << name + " response"; }
            // The interceptor hands the error on itself, through next, to whoever comes after it.
            void onError(const ServiceError &e, Next next) override { *log << name + " error"; next(e); }
        };
        // Declared before the client so that it outlives the interceptors, which keep a plain
        // pointer to it.
        QStringList log;
        // A client of its own, since the interceptors added here would otherwise also act in later
        // tests. It has no base address, so the requests use full ones.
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
        // Listening for a moment yields a port number that was free; once closed, it refuses
        // connections.
        probe.close();
        Outcome refused;
        track(m_client->get(QStringLiteral("https://127.0.0.1:%1/a").arg(port)), &m_owner, refused);
        QTRY_VERIFY(refused.done);
        QCOMPARE(refused.error->kind(), ServiceError::Kind::Connection);
        // Tells a failure without any answer apart from an error status sent by the service.
        QVERIFY(!refused.error->hasResponse());

        m_service->onResponse("GET", "/drop", FakeResponse::drop().delayed(50));
        Outcome dropped;
        track(m_client->get(url("/drop")), &m_owner, dropped);
        QTRY_VERIFY(dropped.done);
        QCOMPARE(dropped.error->kind(), ServiceError::Kind::Connection);
    }

    // The certificate is in date and made out to the very address the client uses, so the lack of
    // a trusted signer is the only reason left to refuse it.
    void untrustedCertificateIsRefused()
    {
        // A server whose certificate no trusted CA signed.
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        // The key is an elliptic-curve one, as QSsl::Ec expects below, and -nodes leaves it
        // unencrypted so that it loads without a passphrase. The subjectAltName entry makes the
        // certificate match 127.0.0.1.
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", "k.pem", "-out", "c.pem", "-days", "1", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        // Also false when the openssl program cannot be started, so the test needs it on the path.
        QVERIFY(openssl.waitForFinished(30000));
        QFile certFile(dir.filePath("c.pem")), keyFile(dir.filePath("k.pem"));
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(certFile.readAll()));
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
        // The server asks the client for no certificate. This does not affect the client's own
        // check of the server.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        QSslServer server;
        server.setSslConfiguration(config);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        bool answered = false;
        connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            // Data can be read only after the handshake is complete, so answered staying false
            // means that no part of the request, headers included, was handed over.
            connect(socket, &QTcpSocket::readyRead, socket, [&answered, socket] {
                answered = true;
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
            });
        });
        Outcome out;
        track(m_client->get(QStringLiteral("https://127.0.0.1:%1/a").arg(server.serverPort())), &m_owner, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        // A refused certificate is reported as Http without a response, unlike the refused
        // connection in connectionFailures(), which has the kind Connection.
        QCOMPARE(out.error->kind(), ServiceError::Kind::Http);
        QVERIFY(!out.error->hasResponse());
        QVERIFY(!answered);
    }

    // Scheme, host and port together make the origin. %1 takes the service's port, so each row
    // other than the first changes just one of them.
    void redirectsStayWithinTheOrigin_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("followed");
        // The test server answers as 127.0.0.1 and as localhost: another host, the same socket.
        QTest::newRow("same origin") << QStringLiteral("https://127.0.0.1:%1/target") << true;
        QTest::newRow("another host") << QStringLiteral("https://localhost:%1/target") << false;
        QTest::newRow("another scheme") << QStringLiteral("http://127.0.0.1:%1/target") << false;
    }
    void redirectsStayWithinTheOrigin()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        m_service->onResponse("GET", "/moved", FakeResponse::bytes("", "text/plain", 302)
                                                   .withHeader("Location", target.arg(m_service->port()).toUtf8()));
        m_service->onJson("GET", "/target", QJsonObject{{"where", "target"}});
        http::RequestOptions options;
        options.url = url("/moved");
        // The header shows what a redirect carries along: it must arrive at a target within the
        // origin, and a target outside must get no request at all.
        options.setHeader("Authorization", "Bearer secret");
        Outcome out;
        track(m_client->send(options), &m_owner, out);
        QTRY_VERIFY(out.done);
        const QList<FakeRequest> atTarget = m_service->requestsTo("/target");
        if (followed) {
            QVERIFY2(out.response, out.error ? qPrintable(out.error->description()) : "");
            QCOMPARE(out.response->object().value("where").toString(), QStringLiteral("target"));
            QCOMPARE(atTarget.size(), 1);
            QCOMPARE(atTarget.first().header("Authorization"), QByteArray("Bearer secret"));
        } else {
            QVERIFY(out.error);
            QCOMPARE(out.error->kind(), ServiceError::Kind::Connection);
            QVERIFY(atTarget.isEmpty());
        }
    }

    // A path such as /api/types/../watched would shrink to /api/watched, another address than the
    // caller meant. The encoded forms count too, because %2E is read as a dot.
    void dotSegmentsAreNeverSent_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("dot-dot") << "..";
        QTest::newRow("dot") << ".";
        QTest::newRow("encoded dot-dot") << "%2E%2E";
        QTest::newRow("encoded lower-case") << "%2e.";
    }
    void dotSegmentsAreNeverSent()
    {
        QFETCH(QString, id);
        // These patterns answer whatever path the request might end up with, so one that did get
        // out would succeed and be counted.
        m_service->onJson("POST", "/api/*", QJsonObject{{"status", "success"}});
        m_service->onJson("POST", "/*", QJsonObject{{"status", "success"}});
        Outcome raw, encoded;
        track(m_client->post(url("/api/types/" + id + "/watched")), &m_owner, raw);
        // Decoding first turns "%2E%2E" back into "..", so this request takes the way of a caller
        // who passes a plain id through encodeComponent().
        track(m_client->post(url("/api/types/" + http::encodeComponent(QUrl::fromPercentEncoding(id.toUtf8())) + "/watched")),
              &m_owner, encoded);
        QTRY_VERIFY(raw.done && encoded.done);
        for (const Outcome *out : {&raw, &encoded}) {
            QVERIFY(out->error);
            QCOMPARE(out->error->kind(), ServiceError::Kind::Http);
            // Refused by the client itself: the kind is Http, but there is no answer behind it.
            QVERIFY(!out->error->hasResponse());
        }
        QCOMPARE(m_service->requestCount(), 0);
    }

    void silentServiceEndsAsAConnectionFailure()
    {
        QCOMPARE(http::Client::Options().transferTimeoutMs, 30000);
        // The inactivity timeout is cut to 200 ms. The answer would take 5000 and the wait below
        // ends after 3000, so only the timeout can finish the call in time.
        auto client = http::Client::create({m_service->baseUrl(), {}, 200});
        m_service->onResponse("GET", "/silent", FakeResponse::json(QJsonObject{{"a", 1}}).delayed(5000));
        Outcome out;
        track(client->get(url("/silent")), &m_owner, out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 3000);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Connection);
    }

    // The limits are read from the defaults, so the rows follow any change to them. An upload gets
    // the longer limit meant for files although its answer is plain JSON.
    void aTrickleEndsAtTheDeadline_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("deadlineMs");
        const http::Client::Options defaults;
        QTest::newRow("an answer") << int(http::ResponseType::Json) << false << defaults.deadlineMs;
        QTest::newRow("a file") << int(http::ResponseType::File) << false << defaults.fileDeadlineMs;
        QTest::newRow("a picture upload") << int(http::ResponseType::Json) << true << defaults.fileDeadlineMs;
    }
    void aTrickleEndsAtTheDeadline()
    {
        // One byte at a time never lets the inactivity timeout end it; the deadline does.
        QFETCH(int, type);
        QFETCH(bool, upload);
        QFETCH(int, deadlineMs);
        QCOMPARE(http::Client::Options().deadlineMs, 120000);
        // The limits are minutes long, so the clock is moved by hand; the guard puts it back even
        // when a check fails.
        TimerSource::useManual();
        const auto real = qScopeGuard([] { TimerSource::useReal(); });
        QTemporaryDir dir;
        m_service->onResponse(upload ? "POST" : "GET", "/trickle",
                              FakeResponse::bytes("%PDF-" + QByteArray(100000, ' '), "application/pdf").chunked(1, 20));
        http::RequestOptions options;
        options.url = url("/trickle");
        if (upload) {
            options.method = "POST";
            options.body = http::Multipart{{"file", "\x89PNG", "a.png", "image/png"}};
        }
        options.responseType = http::ResponseType(type);
        // Set in every row, though only the File type asks for the answer to be saved. The folder
        // is checked at the end for leftovers.
        options.saveTo = dir.filePath("report.pdf");
        Outcome out;
        track(m_client->send(options), &m_owner, out);
        QTRY_COMPARE(m_service->requestCount(), 1);
        // Stops one second short: with a deadline of 120000 ms the clock stands at 119000 and the
        // call must still be running. The second step reaches 120000 exactly.
        TimerSource::advance(deadlineMs - 1000);
        // Lets the event loop run, so that a call ended too early would show in the check below.
        QTest::qWait(50);
        QVERIFY(!out.done);
        TimerSource::advance(1000);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Connection);
        QCOMPARE(out.error->message(), http::failureText(http::FailureText::TimedOut));
        // A download cut off by the deadline must leave no partial file behind.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void answersPastTheLimitAreRefused_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<bool>("refused");
        // Adds 8 bytes of JSON around the filler: 60 KiB gives 61448 bytes, under the limit of
        // 65536 set in the test, and 70 KiB gives 71688, over it.
        const auto body = [](int size) { return "{\"a\":\"" + QByteArray(size, 'x') + "\"}"; };
        QTest::newRow("within the limit") << FakeResponse::bytes(body(60 * 1024), "application/json") << false;
        QTest::newRow("declared past the limit") << FakeResponse::bytes(body(70 * 1024), "application/json") << true;
        // With no declared length the size shows only while reading, so the bytes have to be
        // counted as they come.
        QTest::newRow("no length, past the limit")
            << FakeResponse::bytes(body(70 * 1024), "application/json").chunked(8 * 1024, 1, false) << true;
        // The limit comes before the status: the call fails with Format, not as an Http error with
        // status 500.
        QTest::newRow("an error page past the limit")
            << FakeResponse::bytes(QByteArray(70 * 1024, 'e'), "text/html", 500).chunked(8 * 1024, 1, false) << true;
    }
    void answersPastTheLimitAreRefused()
    {
        QFETCH(FakeResponse, response);
        QFETCH(bool, refused);
        m_service->onResponse("GET", "/big", response);
        http::RequestOptions options;
        options.url = url("/big");
        options.maxBytes = 64 * 1024;
        Outcome out;
        track(m_client->send(options), &m_owner, out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 20000);
        QCOMPARE(bool(out.error), refused);
        if (refused) {
            QCOMPARE(out.error->kind(), ServiceError::Kind::Format);
            QCOMPARE(out.error->message(), QStringLiteral("Ответ сервера слишком велик"));
        }
    }

    void aGibibyteAnswerIsRefusedWithLittleMemory()
    {
        // 1024 blocks of 1 MiB, with no Content-Length to announce the size. No maxBytes is set
        // either, so the client's default limit has to stop it.
        EndlessAnswer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n",
                             QByteArray(1 << 20, '1'), 1024);
        // Taken after the server has been given its block, so that this memory is not counted as
        // growth.
        const qint64 base = peak_memory::reset();
        Outcome out;
        track(m_client->get(server.url("/history")), &m_owner, out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 120000);
        const qint64 growth = peak_memory::growthSince(base);
        qInfo("a 1 GiB answer: refused after %lld MiB sent, memory grew by %lld MiB at most", server.sent() >> 20,
              growth >> 20);
        QVERIFY(out.error);
        QCOMPARE(out.error->message(), QStringLiteral("Ответ сервера слишком велик"));
#ifndef __SANITIZE_ADDRESS__
        // AddressSanitizer holds freed blocks in quarantine: memory is measured in the plain build.
        QVERIFY2(growth < 100 * 1024 * 1024, qPrintable(QString::number(growth >> 20)));
#endif
        // The client must have stopped reading early, not taken in the whole gibibyte and refused
        // it afterwards.
        QVERIFY(server.sent() < 1024LL * 1024 * 1024);
    }

    // The number is the connection, counted from 1, that the relay closes. Reads and changes are
    // expected to end differently, so both methods appear.
    void oneDroppedConnectionFailsNoOtherRead_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("dropNth");
        QTest::newRow("reads, the first connection") << QByteArray("GET") << 1;
        QTest::newRow("reads, the third connection") << QByteArray("GET") << 3;
        QTest::newRow("changes, the first connection") << QByteArray("POST") << 1;
    }
    void oneDroppedConnectionFailsNoOtherRead()
    {
        // Many requests in flight; one new connection is closed by the far end at once, which
        // fails every request queued behind it, though none of them reached the server. Reads
        // are sent once more; changes are never repeated.
        QFETCH(QByteArray, method);
        QFETCH(int, dropNth);
        DroppingProxy proxy(m_service->port(), dropNth);
        m_service->on(method, "/item/:n", [](const FakeRequest &r) { return FakeResponse::json(QJsonObject{{"n", r.param("n")}}); });
        // The base address is the relay's, so the relative paths below all go through it. It
        // passes the encrypted bytes on unread, and the service's certificate still fits because
        // the host stays 127.0.0.1.
        auto client = http::Client::create({QStringLiteral("https://127.0.0.1:%1").arg(proxy.port()), {}});
        constexpr int count = 100;
        std::vector<Outcome> outs(count);
        for (int i = 0; i < count; ++i) {
            const QString path = "/item/" + QString::number(i);
            track(method == "GET" ? client->get(path) : client->post(path), &m_owner, outs[std::size_t(i)]);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outs.begin(), outs.end(), [](const Outcome &o) { return o.done; }), 20000);
        // Makes sure a connection really was dropped; without that the checks for reads would pass
        // without testing anything.
        QCOMPARE(proxy.dropped(), 1);
        int failed = 0;
        for (const Outcome &o : outs) {
            failed += o.response ? 0 : 1;
            if (o.error)
                QCOMPARE(o.error->kind(), ServiceError::Kind::Connection);
        }
        // Holds for repeated reads as well: their first attempt ended at the relay, so the service
        // sees only the second.
        for (int i = 0; i < count; ++i)
            QVERIFY(m_service->requestsTo("/item/" + QString::number(i)).size() <= 1);
        // Reads recover through the second attempt, so none may fail. At least one change must
        // fail, which shows that the drop did hit waiting requests and that they were not sent
        // again.
        if (method == "GET")
            QCOMPARE(failed, 0);
        else
            QVERIFY(failed > 0);
    }

    void inflationIsCappedAndReadsEveryGzipMember()
    {
        // The JSON is split over two gzip members, which joined together are still valid gzip. A
        // decoder that stopped after the first member would return half an object.
        const QByteArray a = QByteArray("{\"a\":\"") + QByteArray(3000, 'x');
        const QByteArray b = QByteArray(2000, 'y') + "\"}";
        QCOMPARE(http::decodeBody(http::gzipCompress(a) + http::gzipCompress(b), "gzip"), std::optional<QByteArray>(a + b));

        // The cap itself is still allowed: exactly kMaxInflatedSize bytes decode, one byte more
        // gives no result.
        const QByteArray atLimit(http::kMaxInflatedSize, '0');
        QCOMPARE(http::decodeBody(http::gzipCompress(atLimit), "gzip")->size(), http::kMaxInflatedSize);
        const QByteArray past(http::kMaxInflatedSize + 1, '0');
        const QByteArray gzipBomb = http::gzipCompress(past);
        // The compressed size gives no warning of what is inside, so the cap has to apply to the
        // output while it is being inflated.
        QVERIFY(gzipBomb.size() < 200 * 1024);
        QVERIFY(!http::decodeBody(gzipBomb, "gzip"));
        QVERIFY(!http::decodeBody(http::deflateCompress(past), "deflate"));
        QVERIFY(!http::decodeBody(brotli(past), "br"));
        // Each layer small, the last one past the cap: a bomb inside a bomb.
        QVERIFY(!http::decodeBody(brotli(gzipBomb), "gzip, br"));

        // As an answer: a format failure, never the whole inflated body in memory.
        m_service->onResponse("GET", "/bomb", FakeResponse::bytes(gzipBomb, "application/json").withHeader("Content-Encoding", "gzip"));
        Outcome out;
        track(m_client->get(url("/bomb")), &m_owner, out);
        QTRY_VERIFY(out.done);
        QVERIFY(out.error);
        QCOMPARE(out.error->kind(), ServiceError::Kind::Format);
    }

    void decodingHandlesEveryEncoding()
    {
        const QByteArray text = QByteArray("{\"a\":\"") + QByteArray(5000, 'x') + "\"}";
        QCOMPARE(http::decodeBody(http::gzipCompress(text), "gzip"), std::optional<QByteArray>(text));
        // The name of the encoding is matched without regard to case.
        QCOMPARE(http::decodeBody(http::deflateCompress(text), "Deflate"), std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(FakeResponse::bytes(text, "").brotli().body, "br"), std::optional<QByteArray>(text));
        // Encodings are listed in the order they were applied: the text was packed with brotli and
        // then gzip, so decoding starts from the last name.
        QCOMPARE(http::decodeBody(http::gzipCompress(FakeResponse::bytes(text, "").brotli().body), "br, gzip"),
                 std::optional<QByteArray>(text));
        QCOMPARE(http::decodeBody(text, "identity"), std::optional<QByteArray>(text));
        // Bytes that are not gzip, gzip cut off after 40 bytes and an unknown encoding all give no
        // result; the input is never passed through as if it had been decoded.
        QVERIFY(!http::decodeBody(text, "gzip"));
        QVERIFY(!http::decodeBody(http::gzipCompress(text).left(40), "gzip"));
        QVERIFY(!http::decodeBody(text, "zstd"));
    }

    // While the start holds the requests nothing is sent, not even the interceptors' part; on
    // release they go in the order asked, and one cancelled meanwhile ends cancelled, unsent.
    void heldRequestsGoOnReleaseInOrder()
    {
        struct Recorder : http::Interceptor {
            QStringList *paths;
            explicit Recorder(QStringList *p) : paths(p) {}
            // Notes the path at the moment the request hook runs, which shows when each request
            // really starts and in which order.
            void onRequest(http::RequestOptions &options) override { *paths << QUrl(options.fullUrl()).path(); }
        };
        QStringList started;
        auto client = http::Client::create({m_service->baseUrl(), {}});
        client->addInterceptor(std::make_unique<Recorder>(&started));
        m_service->onJson("GET", "/page/:n", QJsonObject{{"ok", true}});

        network::holdRequests();
        // The hold is not limited to this client, so a check that fails midway must still release
        // it for the tests that follow.
        auto release = qScopeGuard([] { network::releaseRequests(); });
        Outcome first, second, cancelled;
        CancelToken token;
        track(client->get(url("/page/1")), &m_owner, first);
        track(client->get(url("/page/2")), &m_owner, second);
        track(client->get(url("/page/3"), {}, token), &m_owner, cancelled);
        token.cancel();
        // Gives queued work a chance to run, so the checks below show that the hold keeps the
        // requests back, not merely that the loop has not turned.
        QCoreApplication::processEvents();
        QVERIFY(started.isEmpty());
        QVERIFY(!first.done && !second.done && !cancelled.done);

        // The test releases the requests itself here, so the guard must not do it a second time at
        // the end.
        release.dismiss();
        network::releaseRequests();
        QTRY_VERIFY(first.done && second.done && cancelled.done);
        QVERIFY(first.response && second.response);
        QVERIFY(cancelled.error);
        QCOMPARE(cancelled.error->kind(), ServiceError::Kind::Cancelled);
        // The cancelled request still passes through the interceptors in its turn, but it is not
        // sent: three paths here, two requests at the service.
        QCOMPARE(started, QStringList({"/page/1", "/page/2", "/page/3"}));
        QCOMPARE(m_service->requestCount(), 2);
        QVERIFY(m_service->requestsTo("/page/3").isEmpty());

        // Nothing holds now: a request starts at once.
        Outcome later;
        track(client->get(url("/page/4")), &m_owner, later);
        // Checked without waiting: with no hold the interceptors run inside get() itself.
        QCOMPARE(started.size(), 4);
        QTRY_VERIFY(later.done);
    }
};


// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header; without it the class's meta-object code would be missing when linking.
VELORA_TEST_MAIN(HttpClientTest)
#include "tst_http_client.moc"
