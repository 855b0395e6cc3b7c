// The service HTTP client: GET/POST with query, JSON or multipart bodies, interceptors,
// cancel tokens, inflation of compressed answers and JSON decoding, over network::manager().
#pragma once

#include "toolkit/http/cancel_token.h"
#include "toolkit/http/service_error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QNetworkReply;
class SourceTimer;

namespace http {

class FileSink;

// The client's own descriptions of a failure (ServiceError::message). The toolkit words them
// in plain English; an application gives its users' words through setFailureTexts before its
// first request.
enum class FailureText {
    TimedOut,           // no byte within the inactivity time-out, or past the deadline
    EmptyAnswer,        // a body that should be JSON is empty
    NotJsonAt,          // a body that is not JSON; "%1" is the parser's offset
    NotJson,            // JSON that is neither an object nor a list
    NotObject,          // Response::object() of another shape
    NotList,            // Response::array() of another shape
    BadAddress,         // a request address that is invalid or holds a "." or ".." segment
    ConnectionLost,     // the connection closed and the request may not be sent again
    CertificateRefused, // the server's certificate did not verify
    CannotInflate,      // a compressed answer that does not inflate
    Unknown,            // a handler threw something that is not an exception
};
using FailureTexts = QString (*)(FailureText text);
void setFailureTexts(FailureTexts texts);
QString failureText(FailureText text);

// Query items in order; values are percent-encoded by the client ("+" too). A null value sends
// the key bare ("driver_id"), an empty one as "driver_id=".
using Query = QList<QPair<QString, QString>>;
using Headers = QList<QPair<QByteArray, QByteArray>>;

struct MultipartField {
    QString name;
    QByteArray data;
    QString fileName;    // set for a file part
    QByteArray mimeType; // e.g. "image/jpeg"; empty for a text field
};
using Multipart = QList<MultipartField>;

// A POST body: none, a JSON object or array, or multipart form data.
using Body = std::variant<std::monostate, QJsonObject, QJsonArray, Multipart>;

enum class ResponseType {
    Json,  // the body must decode as JSON, whatever its content type; else a format failure
    Bytes, // the body is handed over as it came (after inflation)
    File,  // a 2xx body is streamed, inflated, into `saveTo` and never held in memory
};

struct RequestOptions {
    QByteArray method = "GET";
    QString url; // full address; a query in it is merged in front of `query`
    Query query;
    Headers headers;
    Body body;
    ResponseType responseType = ResponseType::Json;
    CancelToken cancelToken;
    // ResponseType::File: the file, written under a temporary name and renamed once complete;
    // the first bytes it must start with (a body that does not is a format failure); progress
    // as (bytes received, total or -1 when the answer gives none).
    QString saveTo;
    QByteArray requiredPrefix;
    std::function<void(qint64, qint64)> onProgress;
    // The most the answer may bring, as received and, for a file, once inflated; 0: 64 MiB
    // (kMaxInflatedSize). Past it the request ends as a format failure and keeps nothing.
    qint64 maxBytes = 0;
    // The most the whole request may take, bytes flowing or not; 0: the client's deadline.
    int deadlineMs = 0;

    // The address with the query, as sent.
    QString fullUrl() const;
    void setQueryItem(const QString &key, const QString &value); // replaces every item of that key
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
};

struct Response {
    int status = 0;
    Headers headers;
    QByteArray body;   // inflated
    QJsonValue data;   // the decoded body (ResponseType::Json), else Undefined
    RequestOptions request;

    QByteArray header(const QByteArray &name) const;
    QString text() const { return QString::fromUtf8(body); }
    // The decoded body as an object; throws ServiceError::other when it is another JSON value.
    QJsonObject object() const;
    QJsonArray array() const;
};

// Hooks run by the client around every request, in the order they were added.
class Interceptor
{
public:
    using Next = std::function<void(const ServiceError &)>;
    virtual ~Interceptor() = default;
    virtual void onRequest(RequestOptions &options) { Q_UNUSED(options); }
    virtual void onResponse(Response &response) { Q_UNUSED(response); }
    // Hand the failure on with next(error), possibly later or with another error. Not calling
    // next at all leaves the caller waiting: end a request with next(ServiceError::cancelled())
    // rather.
    virtual void onError(const ServiceError &error, Next next) { next(error); }
};

class Client;

// One request in flight. Register callbacks right after starting it; they run on the UI
// thread in a later event-loop turn, never inside the call that started the request.
class Call : public QObject
{
    Q_OBJECT
public:
    using Success = std::function<void(const Response &)>;
    using Failure = std::function<void(const ServiceError &)>;

    // On success runs `onSuccess`; a ServiceError or std::exception it throws goes to
    // `onFailure` as itself or as ServiceError::other(what()). Skipped when `context` (if
    // given) is gone by then: a late answer for a closed screen is dropped.
    Call *then(QObject *context, Success onSuccess, Failure onFailure = {});
    Call *onError(QObject *context, Failure onFailure);
    // Runs after success and failure alike.
    Call *finally(QObject *context, std::function<void()> done);

    bool isFinished() const { return m_finished; }
    // Finished, and no answer still coming (a cancelled read is read to its end unseen).
    bool isSettled() const;

private:
    friend class Client;
    explicit Call(std::shared_ptr<Client> client, RequestOptions options);
    ~Call() override;
    void start();
    void watchReply(QNetworkReply *reply);
    void listenForCancel();
    bool mayDrain() const;
    void drain();
    void startDeadline();
    void endDeadline();
    void onReplyFinished();
    void onData();
    void failAnswer(const ServiceError &error);
    qint64 maxBytes() const;
    void failBeforeReply(const ServiceError &error);
    void runErrorInterceptors(const ServiceError &error, std::size_t index);
    void deliverSuccess(const Response &response);
    void deliverFailure(const ServiceError &error);

    struct Handler {
        QPointer<QObject> context;
        bool hasContext = false;
        Success onSuccess;
        Failure onFailure;
        std::function<void()> done;
        bool alive() const { return !hasContext || context; }
    };

    std::shared_ptr<Client> m_client; // keeps the interceptors alive until the end
    RequestOptions m_options;
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<FileSink> m_sink;
    QByteArray m_body;    // the answer as received, for every answer but a 2xx file
    qint64 m_received = 0;
    std::optional<ServiceError> m_failure; // the answer was refused while it came
    QPointer<SourceTimer> m_deadline; // the overall limit of the request
    QPointer<SourceTimer> m_drainLimit;
    bool m_timedOut = false;
    bool m_answerStarted = false; // a status line or a byte of the answer has come
    bool m_resent = false;
    int m_cancelListener = 0;
    bool m_cancelled = false;
    bool m_draining = false;
    bool m_finished = false;
    std::vector<Handler> m_handlers;
};

class Client : public std::enable_shared_from_this<Client>
{
public:
    struct Options {
        QString baseUrl;
        Headers headers;
        // A request ends as a connection failure after this long without a byte.
        int transferTimeoutMs = 30000;
        // ... and after this long in all, so that a trickle cannot keep it alive; a file
        // download (ResponseType::File) or a multipart upload may take longer.
        int deadlineMs = 120000;
        int fileDeadlineMs = 30 * 60 * 1000;
    };

    static std::shared_ptr<Client> create();
    static std::shared_ptr<Client> create(Options options);

    const Options &options() const { return m_options; }
    void addInterceptor(std::unique_ptr<Interceptor> interceptor);
    const std::vector<std::unique_ptr<Interceptor>> &interceptors() const { return m_interceptors; }

    Call *get(const QString &url, const Query &query = {}, const CancelToken &cancelToken = CancelToken());
    Call *post(const QString &url, const Body &body = {}, const Query &query = {},
               const CancelToken &cancelToken = CancelToken());
    // The client's headers are added under the request's own.
    Call *send(RequestOptions options);

private:
    explicit Client(Options options) : m_options(std::move(options)) {}
    Options m_options;
    std::vector<std::unique_ptr<Interceptor>> m_interceptors;
};

// Every character but the unreserved ones percent-encoded ("+", "/", "?", "#", "%" and the rest),
// for one path segment or one query key or value. A path segment that is "." or ".." is never
// sent: the request fails as an invalid address.
QString encodeComponent(const QString &text);

} // namespace http
