/*
 * Builds the failure values of service requests and turns them into text and JSON. The static
 * factories all go through one private constructor, which fixes the kind, status, body and
 * message, then renders the full description once for what(). The answer's body is kept as raw
 * bytes and parsed anew on each bodyJson() or bodyError() call.
 */
#include "toolkit/http/service_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

ServiceError::ServiceError(Kind kind, int status, const QByteArray &body, const QString &message)
    : m_kind(kind), m_status(status), m_body(body), m_message(message)
{
    // Must run after the other members are set, since description() reads them. Keeping the UTF-8
    // bytes lets what() return a pointer without allocating; it is valid only while this object
    // lives.
    m_what = description().toUtf8();
}

ServiceError ServiceError::format(const QString &message) { return ServiceError(Kind::Format, 0, {}, message); }

ServiceError ServiceError::connection(const QString &detail)
{
    return ServiceError(Kind::Connection, 0, {}, detail);
}

ServiceError ServiceError::cancelled() { return ServiceError(Kind::Cancelled, 0, {}, QString()); }

ServiceError ServiceError::http(int status, const QByteArray &body, const QString &detail)
{
    QString message = detail;
    // http(404, body) gets "код ответа 404"; with status 0 the message stays empty and
    // description() falls back to the kind name.
    if (message.isEmpty() && status != 0)
        message = QStringLiteral("код ответа %1").arg(status);
    return ServiceError(Kind::Http, status, body, message);
}

ServiceError ServiceError::other(const QString &description)
{
    return ServiceError(Kind::Other, 0, {}, description);
}

QJsonValue ServiceError::bodyJson() const
{
    if (m_body.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(m_body, &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    if (doc.isObject())
        return doc.object();
    if (doc.isArray())
        return doc.array();
    return QJsonValue(QJsonValue::Undefined);
}

QString ServiceError::bodyError() const
{
    const QJsonValue json = bodyJson();
    // Undefined, from an empty or unparsable body, is not an object either, so it also ends here.
    if (!json.isObject())
        return QString();
    const QJsonValue error = json.toObject().value(QLatin1String("error"));
    return error.isString() ? error.toString() : QString();
}

QString ServiceError::kindName() const
{
    switch (m_kind) {
    case Kind::Format: return QStringLiteral("Ошибка формата ответа");
    case Kind::Connection: return QStringLiteral("Ошибка подключения");
    case Kind::Cancelled: return QStringLiteral("Запрос отменен");
    // Status 0 means no answer came, as with a refused certificate, so the name speaks of the
    // secure connection.
    case Kind::Http: return m_status != 0 ? QStringLiteral("Ошибка ответа сервера")
                                          : QStringLiteral("Ошибка защищенного соединения");
    case Kind::Other: return QStringLiteral("Ошибка");
    }
    return QString();
}

QString ServiceError::description() const
{
    // An Other message stands alone, without the "Ошибка: " prefix.
    if (m_kind == Kind::Other && !m_message.isEmpty())
        return m_message;
    if (m_message.isEmpty())
        return kindName();
    return kindName() + QStringLiteral(": ") + m_message;
}

const char *ServiceError::what() const noexcept { return m_what.constData(); }
