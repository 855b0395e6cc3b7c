#include "toolkit/http/http_client.h"

#include "toolkit/http/body_decoding.h"
#include "toolkit/http/file_sink.h"
#include "toolkit/network_access.h"

#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtDebug>
#include <optional>

namespace http {

namespace {

// Everything but the unreserved characters, so "+" reaches the server as itself.
const QByteArray kQueryExclude;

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

QJsonValue parseJson(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = body.trimmed().isEmpty()
                     ? QStringLiteral("Пустой ответ сервера")
                     : QStringLiteral("Ответ сервера не является JSON (позиция %1)").arg(parseError.offset);
        return QJsonValue(QJsonValue::Undefined);
    }
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    *error = QStringLiteral("Ответ сервера не является JSON");
    return QJsonValue(QJsonValue::Undefined);
}

} // namespace

QString encodeQueryComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kQueryExclude));
}

QString encodePathSegment(const QString &text)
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
        out += encodeQueryComponent(query.at(i).first);
        if (!query.at(i).second.isNull())
            out += QLatin1Char('=') + encodeQueryComponent(query.at(i).second);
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
        throw ServiceError::other(QStringLiteral("Ответ сервера не является объектом JSON"));
    return data.toObject();
}

QJsonArray Response::array() const
{
    if (!data.isArray())
        throw ServiceError::other(QStringLiteral("Ответ сервера не является списком JSON"));
    return data.toArray();
}

// ---- Call ---------------------------------------------------------------------------------

Call::Call(std::shared_ptr<Client> client, RequestOptions options)
    : QObject(network::manager()), m_client(std::move(client)), m_options(std::move(options))
{
}

Call::~Call() = default;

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
        failBeforeReply(ServiceError::http(0, {}, QStringLiteral("неверный адрес запроса")));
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
    } else if (std::holds_alternative<Multipart>(m_options.body)) {
        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const MultipartField &field : std::get<Multipart>(m_options.body)) {
            QHttpPart part;
            QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(field.name);
            if (!field.fileName.isEmpty())
                disposition += QStringLiteral("; filename=\"%1\"").arg(field.fileName);
            part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition.toUtf8());
            if (!field.mimeType.isEmpty())
                part.setHeader(QNetworkRequest::ContentTypeHeader, field.mimeType);
            part.setBody(field.data);
            multiPart->append(part);
        }
        reply = nam->sendCustomRequest(request, m_options.method, multiPart);
        multiPart->setParent(reply);
    } else {
        QByteArray data;
        if (const auto *object = std::get_if<QJsonObject>(&m_options.body))
            data = QJsonDocument(*object).toJson(QJsonDocument::Compact);
        else if (const auto *array = std::get_if<QJsonArray>(&m_options.body))
            data = QJsonDocument(*array).toJson(QJsonDocument::Compact);
        if (!std::holds_alternative<std::monostate>(m_options.body) && !m_options.hasHeader("Content-Type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = nam->sendCustomRequest(request, m_options.method, data);
    }
    watchReply(reply);
    listenForCancel();
}

void Call::listenForCancel()
{
    m_cancelListener = m_options.cancelToken.onCancel([this] {
        m_cancelled = true;
        // abort() finishes the reply at once; let the canceller return first.
        QMetaObject::invokeMethod(this, [this] { if (m_reply) m_reply->abort(); }, Qt::QueuedConnection);
    });
}

void Call::watchReply(QNetworkReply *reply)
{
    m_reply = reply;
    m_answerStarted = false;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_answerStarted = true; });
    connect(reply, &QNetworkReply::readyRead, this, [this] { m_answerStarted = true; });
    connect(reply, &QNetworkReply::finished, this, &Call::onReplyFinished);
    if (m_options.responseType == ResponseType::File) {
        connect(reply, &QNetworkReply::readyRead, this, &Call::onFileData);
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
            const int status = m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
            if (m_options.onProgress && status >= 200 && status <= 299 && !m_cancelled)
                m_options.onProgress(received, total);
        });
    }
}

// A 2xx body goes to the file as it arrives; an error body stays in the reply for the failure.
void Call::onFileData()
{
    if (!m_reply || m_cancelled)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return;
    if (!m_sink) {
        const QByteArray encoding = m_options.hasHeader("Accept-Encoding") ? m_reply->rawHeader("Content-Encoding") : QByteArray();
        m_sink = std::make_unique<FileSink>(m_options.saveTo, encoding, m_options.requiredPrefix);
    }
    if (!m_sink->write(m_reply->readAll()))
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
    m_reply = nullptr;

    if (m_options.responseType == ResponseType::File) {
        // A failed or cancelled download leaves no file; only a complete 2xx body is kept.
        if (!m_cancelled && reply->error() == QNetworkReply::NoError) {
            onFileData();
            if (!m_sink) // an empty body
                m_sink = std::make_unique<FileSink>(m_options.saveTo, QByteArray(), m_options.requiredPrefix);
        }
        std::unique_ptr<FileSink> sink = std::move(m_sink);
        std::optional<ServiceError> failure = sink ? sink->error() : std::nullopt;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (sink && !failure && !m_cancelled && reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299) {
            failure = sink->finish();
            if (!failure) {
                Response response;
                response.status = status;
                response.headers = reply->rawHeaderPairs();
                response.request = m_options;
                for (const auto &interceptor : m_client->interceptors())
                    interceptor->onResponse(response);
                deliverSuccess(response);
                return;
            }
        }
        sink.reset();
        if (failure && !m_cancelled) {
            deliverFailure(*failure);
            return;
        }
    }
    if (m_cancelled) {
        runErrorInterceptors(ServiceError::cancelled(), 0);
        return;
    }
    const QNetworkReply::NetworkError error = reply->error();
    // A pooled connection the server closed before it answered fails every request queued on
    // it; a read is safe to send once more. Other methods may have had their effect.
    if (error == QNetworkReply::RemoteHostClosedError && m_options.method == "GET" && !m_resent
        && !m_answerStarted) {
        m_resent = true;
        watchReply(network::manager()->get(m_request));
        listenForCancel();
        return;
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    const QByteArray raw = reply->readAll();
    const Headers headers = reply->rawHeaderPairs();
    // Qt inflates by itself only when we do not announce the encodings by hand.
    const std::optional<QByteArray> inflated = m_options.hasHeader("Accept-Encoding")
                                                   ? decodeBody(raw, headerOf(headers, "Content-Encoding"))
                                                   : std::optional<QByteArray>(raw);
    if (isConnectionFailure(error)) {
        runErrorInterceptors(ServiceError::connection(reply->errorString()), 0);
        return;
    }
    if (error == QNetworkReply::SslHandshakeFailedError) {
        runErrorInterceptors(ServiceError::http(0, {}, QStringLiteral("сертификат сервера не прошел проверку")), 0);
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
        deliverFailure(ServiceError::format(QStringLiteral("Не удалось распаковать ответ сервера")));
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
            thrown = ServiceError::other(QStringLiteral("Неизвестная ошибка"));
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
    call->start();
    return call;
}

} // namespace http
