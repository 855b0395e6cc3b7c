// Reading the service's JSON into records: typed required keys, defaults, date-time text.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// A record could not be built: a required key is missing or a value has the wrong type.
// `key()` names the key, as a dotted path for nested records ("issue.sets.0.id").
class FormatException : public std::exception
{
public:
    FormatException(QString key, QString problem);

    const QString &key() const { return m_key; }
    const QString &problem() const { return m_problem; }
    QString message() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // The same failure seen from the enclosing record's key.
    FormatException under(const QString &outerKey) const;

private:
    QString m_key;
    QString m_problem;
    QByteArray m_what;
};

namespace jsonkit {

// Present and not null.
bool has(const QJsonObject &json, const QString &key);

// Integers are 64-bit; a JSON number counts as an integer when it has no fraction.
bool isInteger(const QJsonValue &value);

// Required keys: present with a value of the type, else FormatException naming the key.
qint64 requireInt(const QJsonObject &json, const QString &key);
QString requireString(const QJsonObject &json, const QString &key);
bool requireBool(const QJsonObject &json, const QString &key);
QJsonArray requireArray(const QJsonObject &json, const QString &key);
QJsonObject requireObject(const QJsonObject &json, const QString &key);

// Absent or null gives the default; a value of another type fails.
qint64 intOr(const QJsonObject &json, const QString &key, qint64 fallback);
double realOr(const QJsonObject &json, const QString &key, double fallback);
QString stringOr(const QJsonObject &json, const QString &key, const QString &fallback);
bool boolOr(const QJsonObject &json, const QString &key, bool fallback);
std::optional<qint64> optInt(const QJsonObject &json, const QString &key);
std::optional<QString> optString(const QJsonObject &json, const QString &key);

// Checks a key that is not kept: when present and not null it must have the type.
void checkInt(const QJsonObject &json, const QString &key);
void checkString(const QJsonObject &json, const QString &key);
void checkBool(const QJsonObject &json, const QString &key);

// True exactly when the value is the number 1 (the service's 0/1 flags).
bool isOne(const QJsonObject &json, const QString &key);

// The value converted to text whatever its type: numbers as decimal text, booleans as
// "true"/"false", lists and objects as compact JSON.
QString valueText(const QJsonValue &value);
// Text of the value; absent or null gives the fallback.
QString textOf(const QJsonObject &json, const QString &key, const QString &fallback = QString());
// Decimal integer or real number from text (surrounding spaces allowed).
std::optional<qint64> parseInt(const QString &text);
std::optional<double> parseReal(const QString &text);
// The text of the value read as a decimal integer; none when absent, null or not a number.
std::optional<qint64> intFromText(const QJsonObject &json, const QString &key);

// Lists whose elements must all be of the type.
QList<qint64> intList(const QJsonArray &array, const QString &key);
QStringList stringList(const QJsonArray &array, const QString &key);

// Builds a nested record, reporting its failures under `key`.
template <typename T, typename Build>
T nested(const QString &key, Build &&build)
{
    try {
        return build();
    } catch (const FormatException &e) {
        throw e.under(key);
    }
}

// A nested record that must be present as an object.
template <typename T>
T requireRecord(const QJsonObject &json, const QString &key)
{
    const QJsonObject object = requireObject(json, key);
    return nested<T>(key, [&] { return T::fromJson(object); });
}

// A nested record built only when present and not null.
template <typename T>
std::optional<T> optRecord(const QJsonObject &json, const QString &key)
{
    if (!has(json, key))
        return std::nullopt;
    return requireRecord<T>(json, key);
}

// Each element of the array must be an object and is built through T::fromJson.
template <typename T>
QList<T> recordList(const QJsonArray &array, const QString &key)
{
    QList<T> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString at = key + QLatin1Char('.') + QString::number(i);
        if (!array.at(i).isObject())
            throw FormatException(at, QStringLiteral("expected an object"));
        out.append(nested<T>(at, [&] { return T::fromJson(array.at(i).toObject()); }));
    }
    return out;
}

// Writes a list of records through their toJson.
template <typename T>
QJsonArray toJsonArray(const QList<T> &records)
{
    QJsonArray out;
    for (const T &record : records)
        out.append(record.toJson());
    return out;
}

QJsonArray toJsonArray(const QList<qint64> &numbers);

// Date-time text as the service writes it: "2024-03-05T14:30:00", a space for the T, the time
// optional (midnight), fractions of a second, and a zone "Z" or "+03:00". Without a zone the
// time is local; with one the result is in UTC. None when the text does not parse.
std::optional<QDateTime> parseDateTime(const QString &text);
// The same, reading a zone-less text as UTC; a text with its own zone keeps it.
std::optional<QDateTime> parseUtcDateTime(const QString &text);
// "2024-03-05 14:30:00.000", with "Z" appended for a UTC time.
QString writeDateTime(const QDateTime &dateTime);

// A required date-time text (local when zone-less); fails when absent or unreadable.
QDateTime requireDateTime(const QJsonObject &json, const QString &key);
// A required date-time text, read as UTC when it carries no zone.
QDateTime requireUtcDateTime(const QJsonObject &json, const QString &key);
// When present and not null it must be a readable date-time text.
void checkDateTime(const QJsonObject &json, const QString &key);

// A JSON object from the text kept under a store key; fails naming that key.
QJsonObject objectFromText(const QJsonValue &stored, const QString &storeKey);

} // namespace jsonkit
