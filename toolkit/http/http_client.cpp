#include "toolkit/http/http_client.h"

#include "toolkit/http/body_decoding.h"
#include "toolkit/http/file_sink.h"
#include "toolkit/network_access.h"
#include "toolkit/timer_source.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrl>
#include <QtDebug>
#include <cstring>
#include <optional>

namespace http {

namespace {

bool isConnectionFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // a transfer time-out; our own cancel is flagged
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::InsecureRedirectError: // a redirect to another origin is never followed
    case QNetworkReply::ContentReSendError:    // a change whose connection closed is not sent again
        return true;
    default:
        return false;
    }
}

QByteArray headerOf(const Headers &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// A query given inside the address ("…/do?issue_id=5"), split into items.
Query splitQuery(const QString &raw)
{
    Query items;
    const QStringList pairs = raw.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? pair : pair.left(eq);
        // A bare key stays bare when the query is sent again; "key=" keeps its empty value.
        QString value;
        if (eq >= 0)
            value = QUrl::fromPercentEncoding(pair.mid(eq + 1).toUtf8()); // never null
        items.append({QUrl::fromPercentEncoding(key.toUtf8()), value});
    }
    return items;
}

// Qt folds "." and ".." segments (percent-encoded too) before sending: such a path would
// reach another endpoint than the one asked for.
bool hasDotSegment(const QUrl &url)
{
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String(".") || decoded == QLatin1String(".."))
            return true;
    }
    return false;
}

// Keeps the network layer from reading the answer far ahead of us: what has come waits in the
// socket rather than in memory.
constexpr qint64 kReadBufferSize = 1024 * 1024;

// A cancelled read is left to end unseen rather than aborted: on HTTP/1.1 an abort closes the
// connection, and the next request would pay for a new one. Past these it is aborted after all.
constexpr qint64 kDrainBytes = 1024 * 1024;
constexpr int kDrainMs = 3000;

// A request body the network layer reads once and cannot rewind. Qt sends a request again when
// its connection closed before the answer began, though the server may have acted on it; a
// change must reach the service at most once, so its resend fails (ContentReSendError) instead.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_data.size(); }
    bool reset() override { return false; }
    bool seek(qint64 pos) override { return pos == this->pos() && QIODevice::seek(pos); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 n = qMin(maxSize, qint64(m_data.size()) - at);
        if (n <= 0)
            return at >= m_data.size() ? -1 : 0;
        std::memcpy(data, m_data.constData() + at, size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

// A field or file name inside a quoted multipart header, escaped as browsers do, so that no
// name can end the quotes or start a header line of its own.
QByteArray multipartName(const QString &name)
{
    QByteArray out;
    for (const char c : name.toUtf8()) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

QByteArray encodeMultipart(const Multipart &fields, const QByteArray &boundary)
{
    QByteArray out;
    for (const MultipartField &field : fields) {
        out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + multipartName(field.name) + '"';
        if (!field.fileName.isEmpty())
            out += "; filename=\"" + multipartName(field.fileName) + '"';
        out += "\r\n";
        if (!field.mimeType.isEmpty())
            out += "Content-Type: " + QByteArray(field.mimeType).replace('\r', "").replace('\n', "") + "\r\n";
        out += "\r\n" + field.data + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

QString plainFailureText(FailureText text)
{
    switch (text) {
    case FailureText::TimedOut: return QStringLiteral("the server did not answer in time");
    case FailureText::EmptyAnswer: return QStringLiteral("the server's answer is empty");
    case FailureText::NotJsonAt: return QStringLiteral("the server's answer is not JSON (offset %1)");
    case FailureText::NotJson: return QStringLiteral("the server's answer is not JSON");
    case FailureText::NotObject: return QStringLiteral("the server's answer is not a JSON object");
    case FailureText::NotList: return QStringLiteral("the server's answer is not a JSON list");
    case FailureText::BadAddress: return QStringLiteral("invalid request address");
    case FailureText::ConnectionLost: return QStringLiteral("the connection to the server was lost");
    case FailureText::CertificateRefused: return QStringLiteral("the server's certificate did not verify");
    case FailureText::CannotInflate: return QStringLiteral("the server's answer could not be inflated");
    case FailureText::Unknown: return QStringLiteral("unknown error");
    }
    return {};
}

FailureTexts g_failureTexts = &plainFailureText;

QJsonValue parseJson(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = body.trimmed().isEmpty()
                     ? failureText(FailureText::EmptyAnswer)
                     : failureText(FailureText::NotJsonAt).arg(parseError.offset);
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    *error = failureText(FailureText::NotJson);
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

void setFailureTexts(FailureTexts texts) { g_failureTexts = texts ? texts : &plainFailureText; }

QString failureText(FailureText text) { return g_failureTexts(text); }

QString encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString RequestOptions::fullUrl() const
{
    if (query.isEmpty())
        return url;
    QString out = url + QLatin1Char('?');
    for (qsizetype i = 0; i < query.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('&');
        out += encodeComponent(query.at(i).first);
        if (!query.at(i).second.isNull())
            out += QLatin1Char('=') + encodeComponent(query.at(i).second);
    }
    return out;
}

void RequestOptions::setQueryItem(const QString &key, const QString &value)
{
    query.removeIf([&](const QPair<QString, QString> &item) { return item.first == key; });
    query.append({key, value});
}

void RequestOptions::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const QPair<QByteArray, QByteArray> &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QByteArray RequestOptions::header(const QByteArray &name) const { return headerOf(headers, name); }

bool RequestOptions::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray Response::header(const QByteArray &name) const { return headerOf(headers, name); }

QJsonObject Response::object() const
{
    if (!data.isObject())
        throw ServiceError::other(failureText(FailureText::NotObject));
    return data.toObject();
}

QJsonArray Response::array() const
{
    if (!data.isArray())
        throw ServiceError::other(failureText(FailureText::NotList));
    return data.toArray();
}

// ---- Call ---------------------------------------------------------------------------------

Call::Call(std::shared_ptr<Client> client, RequestOptions options)
    : m_client(std::move(client)), m_options(std::move(options))
{
}

Call::~Call() = default;

bool Call::isSettled() const { return m_finished && !m_reply; }

Call *Call::then(QObject *context, Success onSuccess, Failure onFailure)
{
    m_handlers.push_back({context, context != nullptr, std::move(onSuccess), std::move(onFailure), {}});
    return this;
}

Call *Call::onError(QObject *context, Failure onFailure)
{
    m_handlers.push_back({context, context != nullptr, {}, std::move(onFailure), {}});
    return this;
}

Call *Call::finally(QObject *context, std::function<void()> done)
{
    m_handlers.push_back({context, context != nullptr, {}, {}, std::move(done)});
    return this;
}

void Call::start()
{
    setParent(network::manager()); // made here: a held call leaves the network's set-up for later
    for (const auto &interceptor : m_client->interceptors())
        interceptor->onRequest(m_options);

    if (m_options.cancelToken.isCancelled()) {
        m_cancelled = true;
        failBeforeReply(ServiceError::cancelled());
        return;
    }

    // Parsed without folding dot segments, so that they can be refused.
    const QUrl url(m_options.fullUrl(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || hasDotSegment(url)) {
        failBeforeReply(ServiceError::http(0, {}, failureText(FailureText::BadAddress)));
        return;
    }
    QNetworkRequest request(url);
    for (const auto &[name, value] : m_options.headers)
        request.setRawHeader(name, value);
    // HTTP/1.1 only: in Qt 6.4 a request aborted while HTTP/2 is being negotiated on a new
    // connection leaves the requests queued behind it waiting for good.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // An inactivity limit: it restarts while bytes flow, so long downloads are not cut.
    request.setTransferTimeout(m_client->options().transferTimeoutMs);
    m_request = request;

    QNetworkAccessManager *nam = network::manager();
    QNetworkReply *reply = nullptr;
    if (m_options.method == "GET") {
        reply = nam->get(request);
    } else {
        QByteArray data;
        if (const auto *fields = std::get_if<Multipart>(&m_options.body)) {
            const QByteArray boundary = "velora-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                                        + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            data = encodeMultipart(*fields, boundary);
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=\"" + boundary + '"'));
            request.setRawHeader("MIME-Version", "1.0");
        } else if (const auto *object = std::get_if<QJsonObject>(&m_options.body)) {
            data = QJsonDocument(*object).toJson(QJsonDocument::Compact);
        } else if (const auto *array = std::get_if<QJsonArray>(&m_options.body)) {
            data = QJsonDocument(*array).toJson(QJsonDocument::Compact);
        }
        if ((std::holds_alternative<QJsonObject>(m_options.body) || std::holds_alternative<QJsonArray>(m_options.body))
            && !m_options.hasHeader("Content-Type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
        auto *body = new OneShotBody(data);
        reply = nam->sendCustomRequest(request, m_options.method, body);
        body->setParent(reply);
    }
    watchReply(reply);
    listenForCancel();
    startDeadline();
}

void Call::endDeadline()
{
    if (!m_deadline)
        return;
    m_deadline->stop();
    m_deadline->deleteLater();
}

qint64 Call::maxBytes() const { return m_options.maxBytes > 0 ? m_options.maxBytes : kMaxInflatedSize; }

void Call::startDeadline()
{
    const Client::Options &client = m_client->options();
    // Files, down or up, may take longer than an answer.
    const bool file = m_options.responseType == ResponseType::File || std::holds_alternative<Multipart>(m_options.body);
    const int ms = m_options.deadlineMs > 0 ? m_options.deadlineMs : file ? client.fileDeadlineMs : client.deadlineMs;
    if (ms <= 0)
        return;
    SourceTimer *timer = TimerSource::singleShot(ms, this);
    connect(timer, &SourceTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(this, [this] {
            if (!m_reply)
                return;
            m_timedOut = true;
            m_reply->abort();
        }, Qt::QueuedConnection);
    });
    timer->start();
    m_deadline = timer;
}


void Call::listenForCancel()
{
    m_cancelListener = m_options.cancelToken.onCancel([this] {
        m_cancelled = true;
        // abort() finishes the reply at once; let the canceller return first.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_reply)
                return;
            if (mayDrain())
                drain();
            else
                m_reply->abort();
        }, Qt::QueuedConnection);
    });
}

// Only a read whose answer is kept in memory: a file or an upload would go on costing more than
// a new connection does.
bool Call::mayDrain() const
{
    return m_options.method == "GET" && m_options.responseType != ResponseType::File && !m_failure && !m_timedOut;
}

// The caller hears "cancelled" now; the answer still comes, is read and dropped, and its
// connection stays open for the next request.
void Call::drain()
{
    m_draining = true;
    m_options.cancelToken.removeListener(m_cancelListener);
    m_drainLimit = TimerSource::singleShot(kDrainMs, this);
    connect(m_drainLimit, &SourceTimer::timeout, this, [this] { if (m_reply) m_reply->abort(); });
    m_drainLimit->start();
    runErrorInterceptors(ServiceError::cancelled(), 0);
    onData(); // what has come already
}

void Call::watchReply(QNetworkReply *reply)
{
    m_reply = reply;
    m_answerStarted = false;
    m_body.clear();
    m_received = 0;
    reply->setReadBufferSize(kReadBufferSize);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_answerStarted = true;
        // A declared length past the limit is refused before its body comes.
        if (m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maxBytes())
            failAnswer(answerTooLarge());
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        m_answerStarted = true;
        onData();
    });
    connect(reply, &QNetworkReply::finished, this, &Call::onReplyFinished);
    if (m_options.responseType == ResponseType::File) {
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            const int status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
            if (m_options.onProgress && status >= 200 && status <= 299 && !m_cancelled && !m_failure)
                m_options.onProgress(received, total);
        });
    }
}

// The answer is taken as it arrives and counted: a 2xx file goes to its file, anything else
// into memory, up to the limit either way.
void Call::onData()
{
    if (m_draining && m_reply && m_reply->isOpen()) {
        m_received += m_reply->readAll().size();
        if (m_received > kDrainBytes)
            QMetaObject::invokeMethod(this, [this] { if (m_reply) m_reply->abort(); }, Qt::QueuedConnection);
        return;
    }
    if (!m_reply || !m_reply->isOpen() || m_cancelled || m_failure)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_received > maxBytes()) {
        failAnswer(answerTooLarge());
        return;
    }
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_options.responseType != ResponseType::File || status < 200 || status > 299) {
        m_body += chunk;
        return;
    }
    if (!m_sink) {
        const QByteArray encoding = m_options.hasHeader("Accept-Encoding") ? m_reply->rawHeader("Content-Encoding") : QByteArray();
        m_sink = std::make_unique<FileSink>(m_options.saveTo, encoding, m_options.requiredPrefix, maxBytes());
    }
    if (!m_sink->write(chunk))
        failAnswer(*m_sink->error());
}

void Call::failAnswer(const ServiceError &error)
{
    if (m_failure)
        return;
    m_failure = error;
    m_sink.reset(); // nothing of a refused file stays
    m_body.clear();
    QMetaObject::invokeMethod(this, [this] { if (m_reply) m_reply->abort(); }, Qt::QueuedConnection);
}

void Call::failBeforeReply(const ServiceError &error)
{
    QMetaObject::invokeMethod(this, [this, error] { runErrorInterceptors(error, 0); }, Qt::QueuedConnection);
}

void Call::onReplyFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_options.cancelToken.removeListener(m_cancelListener);
    reply->deleteLater();
    onData(); // what is left of the answer
    m_reply = nullptr;
    if (m_draining) { // the caller was told already
        if (m_drainLimit)
            m_drainLimit->stop();
        deleteLater();
        return;
    }
    std::unique_ptr<FileSink> sink = std::move(m_sink);

    if (m_cancelled) {
        runErrorInterceptors(ServiceError::cancelled(), 0);
        return;
    }
    if (m_failure) {
        deliverFailure(*m_failure);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // A pooled connection the server closed before it answered fails every request queued on
    // it; a read is safe to send once more. Other methods may have had their effect.
    if (error == QNetworkReply::RemoteHostClosedError && m_options.method == "GET" && !m_resent
        && !m_answerStarted && !m_timedOut) {
        m_resent = true;
        watchReply(network::manager()->get(m_request));
        listenForCancel();
        return;
    }
    if (m_options.responseType == ResponseType::File) {
        // Only a complete 2xx body is kept; a failed download leaves no file.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (error == QNetworkReply::NoError && status >= 200 && status <= 299) {
            if (!sink) // an empty body still makes its file
                sink = std::make_unique<FileSink>(m_options.saveTo, QByteArray(), m_options.requiredPrefix, maxBytes());
            if (const std::optional<ServiceError> failure = sink->finish()) {
                deliverFailure(*failure);
                return;
            }
            Response response;
            response.status = status;
            response.headers = reply->rawHeaderPairs();
            response.request = m_options;
            for (const auto &interceptor : m_client->interceptors())
                interceptor->onResponse(response);
            deliverSuccess(response);
            return;
        }
        sink.reset();
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QByteArray raw = std::exchange(m_body, {});
    const Headers headers = reply->rawHeaderPairs();
    // Qt inflates by itself only when we do not announce the encodings by hand.
    const std::optional<QByteArray> inflated = m_options.hasHeader("Accept-Encoding")
                                                   ? decodeBody(raw, headerOf(headers, "Content-Encoding"))
                                                   : std::optional<QByteArray>(raw);
    // A transfer time-out, like the deadline, ends as OperationCanceledError.
    if (m_timedOut || error == QNetworkReply::OperationCanceledError) {
        runErrorInterceptors(ServiceError::connection(failureText(FailureText::TimedOut)), 0);
        return;
    }
    if (error == QNetworkReply::ContentReSendError) {
        runErrorInterceptors(ServiceError::connection(failureText(FailureText::ConnectionLost)), 0);
        return;
    }
    if (isConnectionFailure(error)) {
        runErrorInterceptors(ServiceError::connection(reply->errorString()), 0);
        return;
    }
    if (error == QNetworkReply::SslHandshakeFailedError) {
        runErrorInterceptors(ServiceError::http(0, {}, failureText(FailureText::CertificateRefused)), 0);
        return;
    }
    if (status == 0) {
        runErrorInterceptors(ServiceError::http(0, {}, reply->errorString()), 0);
        return;
    }
    if (status < 200 || status > 299) {
        // An error body that does not inflate is kept as it came; reading it never throws.
        runErrorInterceptors(ServiceError::http(status, inflated.value_or(raw)), 0);
        return;
    }

    if (!inflated) {
        deliverFailure(ServiceError::format(failureText(FailureText::CannotInflate)));
        return;
    }
    Response response;
    response.status = status;
    response.headers = headers;
    response.body = *inflated;
    response.request = m_options;
    if (m_options.responseType == ResponseType::Json) {
        QString parseError;
        response.data = parseJson(response.body, &parseError);
        if (response.data.isUndefined()) {
            deliverFailure(ServiceError::format(parseError));
            return;
        }
    }
    for (const auto &interceptor : m_client->interceptors())
        interceptor->onResponse(response);
    deliverSuccess(response);
}

void Call::runErrorInterceptors(const ServiceError &error, std::size_t index)
{
    const auto &interceptors = m_client->interceptors();
    if (index >= interceptors.size()) {
        deliverFailure(error);
        return;
    }
    interceptors[index]->onError(error, [this, index](const ServiceError &next) {
        runErrorInterceptors(next, index + 1);
    });
}

void Call::deliverSuccess(const Response &response)
{
    endDeadline();
    std::optional<ServiceError> thrown;
    for (Handler &handler : m_handlers) {
        if (!handler.onSuccess || !handler.alive())
            continue;
        try {
            handler.onSuccess(response);
        } catch (const ServiceError &e) {
            thrown = e;
        } catch (const std::exception &e) {
            thrown = ServiceError::other(QString::fromUtf8(e.what()));
        } catch (...) {
            thrown = ServiceError::other(failureText(FailureText::Unknown));
        }
        if (thrown)
            break;
    }
    if (thrown) {
        deliverFailure(*thrown);
        return;
    }
    m_finished = true;
    for (Handler &handler : m_handlers) {
        if (handler.done && handler.alive())
            handler.done();
    }
    deleteLater();
}

void Call::deliverFailure(const ServiceError &error)
{
    endDeadline();
    if (m_finished)
        return;
    m_finished = true;
    for (Handler &handler : m_handlers) {
        if (!handler.onFailure || !handler.alive())
            continue;
        try {
            handler.onFailure(error);
        } catch (const std::exception &e) {
            qWarning().noquote() << "request failure handler threw:" << e.what();
        }
    }
    for (Handler &handler : m_handlers) {
        if (handler.done && handler.alive())
            handler.done();
    }
    if (!m_draining)
        deleteLater();
}

// ---- Client -------------------------------------------------------------------------------

std::shared_ptr<Client> Client::create() { return create(Options()); }

std::shared_ptr<Client> Client::create(Options options)
{
    return std::shared_ptr<Client>(new Client(std::move(options)));
}

void Client::addInterceptor(std::unique_ptr<Interceptor> interceptor)
{
    m_interceptors.push_back(std::move(interceptor));
}

Call *Client::get(const QString &url, const Query &query, const CancelToken &cancelToken)
{
    RequestOptions options;
    options.method = "GET";
    options.url = url;
    options.query = query;
    options.cancelToken = cancelToken;
    return send(std::move(options));
}

Call *Client::post(const QString &url, const Body &body, const Query &query, const CancelToken &cancelToken)
{
    RequestOptions options;
    options.method = "POST";
    options.url = url;
    options.query = query;
    options.body = body;
    options.cancelToken = cancelToken;
    return send(std::move(options));
}

Call *Client::send(RequestOptions options)
{
    if (!options.url.contains(QLatin1String("://")))
        options.url = m_options.baseUrl + options.url;
    const qsizetype question = options.url.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        Query merged = splitQuery(options.url.mid(question + 1));
        merged.append(options.query);
        options.query = merged;
        options.url.truncate(question);
    }
    Headers headers = m_options.headers;
    for (const auto &[name, value] : options.headers) {
        headers.removeIf([&](const QPair<QByteArray, QByteArray> &h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
        headers.append({name, value});
    }
    options.headers = headers;
    auto *call = new Call(shared_from_this(), std::move(options));
    network::whenRequestsGo(call, [call] { call->start(); });
    return call;
}

} // namespace http
