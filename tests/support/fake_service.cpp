/*
 * Runs a TLS server inside the test process and answers each request from a table of scripted
 * routes. A request goes from Server::handleRequest() to answer(), which logs it, picks a route
 * and runs its handler; the FakeResponse that comes back then decides when and how the bytes are
 * written. Routes, log and connection count live in FakeService and are shared by all connections
 * until clear(). The certificates are made by the openssl tool on first use and shared by every
 * FakeService of the process. The constructor exports host and CA through environment variables,
 * so it has to run before the client reads them.
 */
#include "fake_service.h"

#include "toolkit/http/body_decoding.h"
#include "toolkit/http/http_client.h"
#include "toolkit/network_access.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QFile>
#include <QHttpServerRequest>
#include <QImage>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QTest>
#include <QtDebug>
#include <algorithm>
#include <memory>
#include <brotli/encode.h>

namespace {

// The PEM files live in `dir` and go with it, so this object must outlive every user of the paths
// that caFile(), serverCertFile() and serverKeyFile() give out.
struct Certificates {
    QTemporaryDir dir;
    QString caFile;
    QSslCertificate certificate;
    QSslKey key;
};

// The file names in `args` are relative to `dir`, the working directory. A tool that cannot start,
// runs past 30 seconds or exits with a non-zero code gives false, with its error output in the
// log.
bool runOpenssl(const QString &dir, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("openssl"), args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        qCritical().noquote() << "openssl" << args.join(' ') << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

// A CA and a server certificate for 127.0.0.1 and localhost, made once per test process.
const Certificates &certificates()
{
    // The pointer is static and not deleted here, so the file paths stay valid up to the end of
    // the process, even for code that runs during static destruction.
    static Certificates *certs = [] {
        auto *c = new Certificates;
        const QString d = c->dir.path();
        QFile ext(d + "/server.ext");
        ext.open(QIODevice::WriteOnly);
        ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n");
        // Closing flushes the text to disk; openssl reads this file in the third step below.
        ext.close();
        // The order matters: the CA key and certificate come first, then the server key with its
        // signing request, and last the CA signs that request. The && chain stops at the first
        // step that fails.
        const bool ok =
            runOpenssl(d, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-keyout", "ca.key", "-out", "ca.pem", "-days", "3", "-subj", "/CN=Velora Test CA",
                           "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign"})
            && runOpenssl(d, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"})
            && runOpenssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                              "-CAcreateserial", "-out", "server.pem", "-days", "3", "-extfile", "server.ext"});
        if (!ok)
            qFatal("could not make the test certificates");
        c->caFile = d + "/ca.pem";
        QFile certFile(d + "/server.pem");
        certFile.open(QIODevice::ReadOnly);
        c->certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
        QFile keyFile(d + "/server.key");
        keyFile.open(QIODevice::ReadOnly);
        // The algorithm has to match the prime256v1 key made above; reading it as another kind
        // would give a null key and end the process below.
        c->key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        if (c->certificate.isNull() || c->key.isNull())
            qFatal("could not read the test certificates");
        return c;
    }();
    return *certs;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Empty parts are dropped, so leading, trailing and doubled slashes make no difference: "/a//b/"
// and "a/b" both give ["a", "b"].
QStringList splitPath(const QString &path) { return path.split(QLatin1Char('/'), Qt::SkipEmptyParts); }

} // namespace

// ---- FakeRequest / FakeResponse -------------------------------------------------------------

QByteArray FakeRequest::header(const QByteArray &name) const
{
    // When a header is repeated, the first one sent wins.
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// Tells a header sent with an empty value from one that is absent, which header() alone cannot do.
bool FakeRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString FakeRequest::queryValue(const QString &key) const
{
    const QStringList pairs = rawQuery.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // The pair is split at its first "=" before decoding, so an encoded "%3D" stays part of
        // the key or value. In "a=1&a=2" the first "a" wins and gives "1". A bare "a" gives an
        // empty but non-null string, which is how hasQueryItem() still finds it. A plain "+" is
        // not turned into a space.
        if (QUrl::fromPercentEncoding((eq < 0 ? pair : pair.left(eq)).toUtf8()) == key)
            return eq < 0 ? QStringLiteral("") : QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8());
    }
    return QString();
}

bool FakeRequest::hasQueryItem(const QString &key) const { return !queryValue(key).isNull(); }

QJsonValue FakeRequest::json() const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // An empty body is a parse error too and gives Undefined, so jsonObject() then returns an
    // empty object.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}

FakeResponse FakeResponse::json(const QJsonObject &object, int status)
{
    FakeResponse r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

FakeResponse FakeResponse::json(const QJsonArray &array, int status)
{
    FakeResponse r;
    r.status = status;
    r.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return r;
}

FakeResponse FakeResponse::error(int status, const QString &errorText)
{
    return json(QJsonObject{{"status", "error"}, {"error", errorText}}, status);
}

FakeResponse FakeResponse::html(int status, const QByteArray &page)
{
    return bytes(page, "text/html; charset=utf-8", status);
}

FakeResponse FakeResponse::bytes(const QByteArray &data, const QByteArray &contentType, int status)
{
    FakeResponse r;
    r.status = status;
    r.body = data;
    r.contentType = contentType;
    return r;
}

// RGB32 has no alpha channel, so the picture comes out opaque whatever the alpha of `colour`.
QByteArray FakeResponse::pngBytes(QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

FakeResponse FakeResponse::png(QSize size, const QColor &colour) { return bytes(pngBytes(size, colour), "image/png"); }

FakeResponse FakeResponse::drop()
{
    FakeResponse r;
    r.dropConnection = true;
    return r;
}

// Like the other modifiers below, this changes a copy, so calls can be chained and one base
// response can serve several routes.
FakeResponse FakeResponse::delayed(int ms) const
{
    FakeResponse r = *this;
    r.delayMs = ms;
    return r;
}

FakeResponse FakeResponse::heldBy(FakeGate *gate) const
{
    FakeResponse r = *this;
    r.gate = gate;
    return r;
}

void FakeGate::open()
{
    // Set before the signal, so a request that arrives while the slots run sees an open gate and
    // does not wait for a signal that has already gone out. Nothing closes the gate again.
    m_open = true;
    emit opened();
}

FakeResponse FakeResponse::chunked(int size, int intervalMs, bool length) const
{
    FakeResponse r = *this;
    // A chunkSize of 0 means "send the body whole", so a size of zero or less is raised to one
    // byte to keep the answer in pieces.
    r.chunkSize = qMax(1, size);
    r.chunkIntervalMs = intervalMs;
    r.withLength = length;
    return r;
}

FakeResponse FakeResponse::gzip() const
{
    // The body is replaced after the header is added to the copy. Content-Length is worked out
    // only at sending, so it counts the compressed bytes.
    FakeResponse r = withHeader("Content-Encoding", "gzip");
    r.body = http::gzipCompress(body);
    return r;
}

FakeResponse FakeResponse::deflate() const
{
    FakeResponse r = withHeader("Content-Encoding", "deflate");
    r.body = http::deflateCompress(body);
    return r;
}

FakeResponse FakeResponse::brotli() const
{
    FakeResponse r = withHeader("Content-Encoding", "br");
    // `size` goes in as the capacity of the buffer and comes back as the number of bytes written.
    // The resize below then cuts off the uninitialised tail.
    size_t size = BrotliEncoderMaxCompressedSize(size_t(body.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, size_t(body.size()),
                          reinterpret_cast<const uint8_t *>(body.constData()), &size,
                          reinterpret_cast<uint8_t *>(out.data()));
    out.resize(qsizetype(size));
    r.body = out;
    return r;
}

FakeResponse FakeResponse::withHeader(const QByteArray &name, const QByteArray &value) const
{
    FakeResponse r = *this;
    r.headers.append({name, value});
    return r;
}

// ---- the server ---------------------------------------------------------------------------

class FakeService::Server : public QAbstractHttpServer
{
public:
    explicit Server(FakeService *owner) : m_owner(owner) {}

protected:
    // Turns the Qt request into a FakeRequest, gets the response at once and writes it now, after
    // a delay or when a gate opens. The handler therefore runs, and the request is logged, even if
    // the answer is held back or dropped.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        FakeRequest r;
        r.method = methodName(request.method());
        // The decoded path is what tests compare against; the encoded one is kept for route
        // matching, where "%2F" must not count as a separator.
        r.path = request.url().path(QUrl::FullyDecoded);
        r.rawPath = request.url().path(QUrl::FullyEncoded);
        r.rawQuery = request.url().query(QUrl::FullyEncoded);
        r.headers = request.headers();
        r.body = request.body();
        // The mark sits on the socket, so a kept-alive connection counts once however many
        // requests it brings. It outlasts clear(): a connection already marked is not counted
        // again afterwards.
        if (!socket->property(kSeenProperty).toBool()) {
            socket->setProperty(kSeenProperty, true);
            ++m_owner->m_connections;
        }
        const FakeResponse response = m_owner->answer(r);
        // The client may hang up while the answer waits, and the socket may then be deleted before
        // `send` runs.
        QPointer<QTcpSocket> guard(socket);
        auto send = [guard, response] {
            if (!guard)
                return;
            if (response.dropConnection) {
                guard->abort();
                return;
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                             + "\r\nContent-Type: " + response.contentType + "\r\n";
            // Without a length the client can only tell the end of the body by the close, so both
            // ways of sending the body below then disconnect after the last byte.
            if (response.withLength)
                out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            else
                out += "Connection: close\r\n";
            for (const auto &[name, value] : response.headers)
                out += name + ": " + value + "\r\n";
            out += "\r\n";
            if (response.chunkSize <= 0) {
                guard->write(out + response.body);
                if (!response.withLength)
                    guard->disconnectFromHost();
                return;
            }
            guard->write(out);
            // The pieces follow one by one; a closed connection stops them.
            auto offset = std::make_shared<qsizetype>(0);
            // As a child of the socket the timer dies with it. The first piece leaves after one
            // interval, not at once. A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2,
            // with the offset at 4, 8 and 12, where it stops. An empty body ends on the first
            // tick.
            auto *timer = new QTimer(guard);
            timer->setInterval(response.chunkIntervalMs);
            QObject::connect(timer, &QTimer::timeout, guard, [guard, timer, offset, response] {
                if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                    timer->deleteLater();
                    return;
                }
                guard->write(response.body.mid(*offset, response.chunkSize));
                *offset += response.chunkSize;
                if (*offset >= response.body.size()) {
                    timer->deleteLater();
                    if (!response.withLength)
                        guard->disconnectFromHost();
                }
            });
            timer->start();
        };
        // A closed gate takes precedence over delayMs, which is then ignored; with an open gate
        // the delay still applies. The socket is the context in both waiting cases, so its
        // deletion cancels the pending send. The connection is single-shot, so calling open()
        // again does not send the answer twice.
        if (response.gate && !response.gate->isOpen())
            QObject::connect(response.gate, &FakeGate::opened, socket, send, Qt::SingleShotConnection);
        else if (response.delayMs > 0)
            QTimer::singleShot(response.delayMs, socket, send);
        else
            send();
        return true;
    }

    // handleRequest() accepts every request, so this required override has nothing left to do.
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    static constexpr const char *kSeenProperty = "fakeServiceSeen";
    FakeService *m_owner;
};

FakeService::FakeService(QObject *parent) : QObject(parent), m_server(std::make_unique<Server>(this))
{
    const Certificates &certs = certificates();
    // TLS is set up before listening so that the port speaks HTTPS from its first connection. Port
    // 0 lets the system choose a free one, which is why the hosts can be exported only after
    // listen().
    m_server->sslSetup(certs.certificate, certs.key);
    m_port = m_server->listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        qFatal("the fake service could not listen");
    qputenv("VELORA_SERVICE_HOST", host().toUtf8());
    qputenv("VELORA_CONTENT_HOST", host().toUtf8());
    qputenv("VELORA_TILE_HOST", host().toUtf8());
    qputenv("VELORA_EXTRA_CA", certs.caFile.toUtf8());
    // Comes after VELORA_EXTRA_CA is set, so that the test CA is already named when the trust is
    // set up.
    network::ensureTlsTrust();
}

// Defined here because the unique_ptr needs the complete Server type to delete it, and the header
// only declares that class.
FakeService::~FakeService() = default;

quint16 FakeService::port() const { return m_port; }
QString FakeService::host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
QString FakeService::baseUrl() const { return QStringLiteral("https://") + host(); }
QString FakeService::caFile() { return certificates().caFile; }
QString FakeService::serverCertFile() { return certificates().dir.filePath("server.pem"); }
QString FakeService::serverKeyFile() { return certificates().dir.filePath("server.key"); }

void FakeService::on(const QByteArray &method, const QString &pattern, Handler handler)
{
    const QStringList segments = splitPath(pattern);
    // Patterns are compared by their segments, so "/a/b" and "a/b/" replace each other, while
    // "/a/:x" and "/a/:y" stay as two routes. The new route goes to the end, where answer() looks
    // first.
    m_routes.removeIf([&](const Route &route) { return route.method == method && route.segments == segments; });
    m_routes.append({method, segments, std::move(handler)});
}

void FakeService::onJson(const QByteArray &method, const QString &pattern, const QJsonObject &answer)
{
    on(method, pattern, [answer](const FakeRequest &) { return FakeResponse::json(answer); });
}

void FakeService::onResponse(const QByteArray &method, const QString &pattern, const FakeResponse &response)
{
    on(method, pattern, [response](const FakeRequest &) { return response; });
}

void FakeService::clear()
{
    m_routes.clear();
    m_requests.clear();
    m_connections = 0;
}

QList<FakeRequest> FakeService::requestsTo(const QString &path) const
{
    QList<FakeRequest> out;
    for (const FakeRequest &r : m_requests)
        if (r.path == path)
            out.append(r);
    return out;
}

bool FakeService::waitForClientsToSettle(int timeoutMs)
{
    // Looks at the http::Call objects directly under the shared network manager; with none there
    // it succeeds at once. qWaitFor keeps the event loop running meanwhile, which the server in
    // this same process needs to finish its answers.
    return QTest::qWaitFor([] {
        const QList<http::Call *> calls = network::manager()->findChildren<http::Call *>(Qt::FindDirectChildrenOnly);
        return std::all_of(calls.begin(), calls.end(), [](const http::Call *c) { return c->isSettled(); });
    }, timeoutMs);
}

// Tries the routes from newest to oldest, so a later general pattern hides an earlier exact one.
// The first match fills the params, logs the request and runs its handler.
FakeResponse FakeService::answer(FakeRequest &request)
{
    const QStringList rawSegments = splitPath(request.rawPath);
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if (it->method != request.method)
            continue;
        QHash<QString, QString> params;
        bool match = true;
        qsizetype i = 0;
        for (; i < it->segments.size(); ++i) {
            const QString &segment = it->segments.at(i);
            if (segment == QLatin1String("*")) {
                params.insert(QStringLiteral("*"), QUrl::fromPercentEncoding(rawSegments.mid(i).join('/').toUtf8()));
                i = rawSegments.size();
                break;
            }
            if (i >= rawSegments.size()) {
                match = false;
                break;
            }
            // Decoded only after the split, so "a%2Fb" stays one segment and reaches a ":name"
            // parameter as "a/b".
            const QString value = QUrl::fromPercentEncoding(rawSegments.at(i).toUtf8());
            if (segment.startsWith(QLatin1Char(':')))
                params.insert(segment.mid(1), value);
            else if (segment != value)
                match = false;
            if (!match)
                break;
        }
        // Rejects requests longer than the pattern: "/pages" against "/pages/7" ends with i at 1
        // and two segments.
        if (!match || i != rawSegments.size())
            continue;
        request.params = params;
        // Logged before the handler runs, so a handler that asks for requestCount() finds its own
        // request included.
        m_requests.append(request);
        return it->handler(request);
    }
    // Unmatched requests are logged too, so a test can see calls it did not expect.
    m_requests.append(request);
    return FakeResponse::error(404, QStringLiteral("not_found"));
}
