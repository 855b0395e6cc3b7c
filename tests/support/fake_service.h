// An in-process HTTPS double of the service for tests, on 127.0.0.1 with a test CA.
//
// Usage:
//   FakeService service;   // make it before the first request of the test process: it points
//                          // VELORA_SERVICE_HOST, _CONTENT_HOST, _TILE_HOST at itself and
//                          // VELORA_EXTRA_CA at its CA (the client verifies as always)
//   service.on("GET", "/api/mobile/v2/pages/:page", [](const FakeRequest &r) {
//       return FakeResponse::json(QJsonObject{{"content", "<p>" + r.param("page") + "</p>"}});
//   });
//   service.onJson("POST", "/api/mobile/v2/quiz", QJsonObject{{"status", "success"}});
//   ... drive the code under test ...
//   QTRY_COMPARE(service.requestCount(), 1);
//   QCOMPARE(service.lastRequest().header("Authorization"), "Bearer t");
//
// Paths: literal segments, ":name" segments (read with param("name")) and a last "*" that
// takes the rest. The newest route for a method and pattern wins; unknown paths answer 404
// {"error": "not_found"}. clear() forgets routes and log (call it in init()).
// Faults: FakeResponse::error(500, "text") → {"error": "text"}; html(200, "<html>…") → an HTML
// page; drop() closes the connection unanswered; .delayed(ms) answers later; .heldBy(gate)
// answers once the test opens the gate (a FakeGate), whatever the load; .chunked(size,
// ms, withLength) streams the body slowly; .gzip(),
// .deflate(), .brotli() encode the body and send Content-Encoding.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

struct FakeRequest {
    QByteArray method;   // "GET", "POST", …
    QString path;        // decoded path, without the query
    QString rawPath;     // as sent (percent-encodings kept)
    QString rawQuery;    // as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHash<QString, QString> params; // from ":name" segments, decoded

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray &name) const;
    // The first value of a query key, decoded ("%2B" → "+"); null when absent.
    QString queryValue(const QString &key) const;
    bool hasQueryItem(const QString &key) const;
    QString param(const QString &name) const { return params.value(name); }
    QJsonValue json() const; // the body decoded; Undefined when it is not JSON
    QJsonObject jsonObject() const { return json().toObject(); }
};

// Holds back the answers given heldBy(this) until open(); later ones go out at once.
class FakeGate : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void open();
    bool isOpen() const { return m_open; }

signals:
    void opened();

private:
    bool m_open = false;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;
    bool dropConnection = false;
    int chunkSize = 0;        // > 0: the body goes out in pieces of this size
    int chunkIntervalMs = 0;  // the pause before each piece
    bool withLength = true;   // false: no Content-Length, the connection closes after the body
    QPointer<FakeGate> gate;  // set: the answer waits until the gate opens

    static FakeResponse json(const QJsonObject &object, int status = 200);
    static FakeResponse json(const QJsonArray &array, int status = 200);
    static FakeResponse error(int status, const QString &errorText); // {"error": errorText}
    static FakeResponse html(int status = 200, const QByteArray &page = "<!DOCTYPE html><html><body>Ошибка</body></html>");
    static FakeResponse bytes(const QByteArray &data, const QByteArray &contentType, int status = 200);
    // A PNG picture of one colour, and its bytes.
    static FakeResponse png(QSize size, const QColor &colour);
    static QByteArray pngBytes(QSize size, const QColor &colour);
    static FakeResponse drop();

    FakeResponse delayed(int ms) const;
    FakeResponse heldBy(FakeGate *gate) const;
    // The body in pieces of `size` bytes, `intervalMs` apart; without a length the answer ends
    // when the connection closes.
    FakeResponse chunked(int size, int intervalMs, bool withLength = true) const;
    FakeResponse gzip() const;
    FakeResponse deflate() const;
    FakeResponse brotli() const;
    FakeResponse withHeader(const QByteArray &name, const QByteArray &value) const;
};
Q_DECLARE_METATYPE(FakeResponse) // for QTest _data tables

class FakeService : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const FakeRequest &)>;

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    quint16 port() const;
    QString host() const;   // "127.0.0.1:<port>"
    QString baseUrl() const; // "https://127.0.0.1:<port>"
    static QString caFile();  // the test CA's PEM file
    // The server certificate and key (PEM) signed by that CA, for other test servers.
    static QString serverCertFile();
    static QString serverKeyFile();

    void on(const QByteArray &method, const QString &pattern, Handler handler);
    void onJson(const QByteArray &method, const QString &pattern, const QJsonObject &answer);
    void onResponse(const QByteArray &method, const QString &pattern, const FakeResponse &response);
    void clear();

    QList<FakeRequest> requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    FakeRequest lastRequest() const { return m_requests.isEmpty() ? FakeRequest() : m_requests.last(); }
    // Connections that brought their first request since the last clear(): a client that
    // reuses its connection keeps this at one.
    int connectionCount() const { return m_connections; }
    // Requests whose decoded path is `path`.
    QList<FakeRequest> requestsTo(const QString &path) const;
    // Waits until no request of this process is in flight, so that what an earlier test sent
    // does not reach the next one's log. False when some are still going after `timeoutMs`.
    static bool waitForClientsToSettle(int timeoutMs = 5000);

private:
    FakeResponse answer(FakeRequest &request);

    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    class Server;
    std::unique_ptr<Server> m_server;
    quint16 m_port = 0;
    QList<Route> m_routes;
    QList<FakeRequest> m_requests;
    int m_connections = 0;
};
