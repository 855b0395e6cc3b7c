// The one failure type of service requests, thrown and passed to error callbacks alike.
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <exception>

class ServiceError : public std::exception
{
public:
    enum class Kind {
        Format,     // an answer that is not what the caller can read (not JSON, a failed write)
        Connection, // no answer: host unreachable, refused, dropped, timed out
        Cancelled,  // the request's cancel token was cancelled
        Http,       // status outside 200-299, or the client refused the exchange (certificate)
        Other,      // anything else (a record that does not decode, an unexpected shape)
    };

    static ServiceError format(const QString &message);
    static ServiceError connection(const QString &detail = QString());
    static ServiceError cancelled();
    // status 0: no answer (a refused certificate); body: the answer's bytes, already inflated.
    static ServiceError http(int status, const QByteArray &body, const QString &detail = QString());
    static ServiceError other(const QString &description);

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    int status() const { return m_status; }           // 0 when there was no answer
    bool hasResponse() const { return m_status != 0; }
    QByteArray body() const { return m_body; }
    QString message() const { return m_message; }

    // The answer decoded as JSON; Undefined when there is none or it is not JSON. Never throws.
    QJsonValue bodyJson() const;
    // The answer's "error" text when it is a JSON object with a string "error", else empty.
    QString bodyError() const;
    // A fixed name of the failure kind, for screens that show it.
    QString kindName() const;
    // The full description: kind name and message.
    QString description() const;

    const char *what() const noexcept override;

private:
    ServiceError(Kind kind, int status, const QByteArray &body, const QString &message);

    Kind m_kind;
    int m_status = 0;
    QByteArray m_body;
    QString m_message;
    QByteArray m_what;
};
