/*
 * Reads typed values out of JSON objects and reports the first one that does not fit as a
 * FormatException. The required readers share one path: fetch the value, test it with a predicate,
 * then convert it or throw with the key, the expected type and the type found. The optional
 * readers first ask whether the key holds something and then use the required ones, so a wrong
 * type fails in both cases. Date-time text has its own parser and writer, which agree on the form
 * with and without a zone. The functions keep no state between calls.
 */
#include "json_kit.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

// The full message is built here and stored as bytes, so the pointer what() returns stays valid as
// long as the exception. m_what has to be declared after the key and the problem in the class,
// because message() reads both while m_what is being initialised.
FormatException::FormatException(QString key, QString problem)
    : m_key(std::move(key)), m_problem(std::move(problem)), m_what(message().toUtf8())
{
}

// The two-argument form of arg() fills both places in one pass, so a "%1" inside the key or the
// quoted problem text is left as it is.
QString FormatException::message() const
{
    return QStringLiteral("\"%1\": %2").arg(m_key, m_problem);
}

// Each enclosing record adds its key in front: "id" under "sets.0" is "sets.0.id", and under
// "issue" it becomes "issue.sets.0.id". A new exception is returned, so its stored message matches
// the longer path.
FormatException FormatException::under(const QString &outerKey) const
{
    return FormatException(outerKey + QLatin1Char('.') + m_key, m_problem);
}

namespace jsonkit {

namespace {

// Words the found type for messages. An absent key comes out of QJsonObject::value() as Undefined,
// hence "missing".
const char *typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null: return "null";
    case QJsonValue::Bool: return "a boolean";
    case QJsonValue::Double: return "a number";
    case QJsonValue::String: return "text";
    case QJsonValue::Array: return "a list";
    case QJsonValue::Object: return "an object";
    case QJsonValue::Undefined: break;
    }
    return "missing";
}

// Marked as not returning so that callers can convert the value right after the check.
[[noreturn]] void fail(const QString &key, const char *expected, const QJsonValue &got)
{
    throw FormatException(key, QStringLiteral("expected %1, got %2").arg(QLatin1String(expected), QLatin1String(typeName(got))));
}

// An absent key needs no test of its own: its Undefined value fails the predicate and is reported
// as "got missing", a null as "got null".
QJsonValue required(const QJsonObject &json, const QString &key, bool (*ok)(const QJsonValue &), const char *expected)
{
    const QJsonValue value = json.value(key);
    if (!ok(value))
        fail(key, expected, value);
    return value;
}

bool isString(const QJsonValue &v) { return v.isString(); }
bool isBool(const QJsonValue &v) { return v.isBool(); }
bool isArray(const QJsonValue &v) { return v.isArray(); }
bool isObject(const QJsonValue &v) { return v.isObject(); }
bool isNumber(const QJsonValue &v) { return v.isDouble(); }

} // namespace

// Absent and null count as the same thing, which is what gives the optional readers their default
// for both.
bool has(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return !value.isUndefined() && !value.isNull();
}

bool isInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // 2^63 itself does not fit; the bound keeps toInteger() exact.
    return std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9223372036854775808.0;
}

qint64 requireInt(const QJsonObject &json, const QString &key)
{
    return required(json, key, isInteger, "an integer").toInteger();
}

QString requireString(const QJsonObject &json, const QString &key)
{
    return required(json, key, isString, "text").toString();
}

bool requireBool(const QJsonObject &json, const QString &key)
{
    return required(json, key, isBool, "a boolean").toBool();
}

QJsonArray requireArray(const QJsonObject &json, const QString &key)
{
    return required(json, key, isArray, "a list").toArray();
}

QJsonObject requireObject(const QJsonObject &json, const QString &key)
{
    return required(json, key, isObject, "an object").toObject();
}

// The fallback covers only an absent or null key; text such as "5" throws instead of being
// replaced.
qint64 intOr(const QJsonObject &json, const QString &key, qint64 fallback)
{
    return has(json, key) ? requireInt(json, key) : fallback;
}

double realOr(const QJsonObject &json, const QString &key, double fallback)
{
    return has(json, key) ? required(json, key, isNumber, "a number").toDouble() : fallback;
}

QString stringOr(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return has(json, key) ? requireString(json, key) : fallback;
}

bool boolOr(const QJsonObject &json, const QString &key, bool fallback)
{
    return has(json, key) ? requireBool(json, key) : fallback;
}

std::optional<qint64> optInt(const QJsonObject &json, const QString &key)
{
    if (!has(json, key))
        return std::nullopt;
    return requireInt(json, key);
}

std::optional<QString> optString(const QJsonObject &json, const QString &key)
{
    if (!has(json, key))
        return std::nullopt;
    return requireString(json, key);
}

void checkInt(const QJsonObject &json, const QString &key) { (void)optInt(json, key); }
void checkString(const QJsonObject &json, const QString &key) { (void)optString(json, key); }
void checkBool(const QJsonObject &json, const QString &key)
{
    if (has(json, key))
        (void)requireBool(json, key);
}

// Never throws: an absent key, the boolean true and the text "1" are all simply not one.
bool isOne(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return value.isDouble() && value.toDouble() == 1.0;
}

QString valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // Whole numbers are printed as integers, so 12.0 gives "12" and large ids get no exponent.
        // Others use the fewest digits that read back as the same number, such as "2.5".
        if (isInteger(value))
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

QString textOf(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return has(json, key) ? valueText(json.value(key)) : fallback;
}

// Base 10 is fixed, so "010" is 10 and "0x1F" is refused. " 42 " gives 42; empty text, "3.5" and a
// number beyond 64 bits give none.
std::optional<qint64> parseInt(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<double> parseReal(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// Going through the text form lets 12 and "12" both give 12, while 3.5, true and a list give none
// without an error.
std::optional<qint64> intFromText(const QJsonObject &json, const QString &key)
{
    if (!has(json, key))
        return std::nullopt;
    return parseInt(valueText(json.value(key)));
}

// One bad element fails the whole list, and the index goes into the key: a text in third place of
// "answered" is reported as "answered.2".
QList<qint64> intList(const QJsonArray &array, const QString &key)
{
    QList<qint64> out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!isInteger(array.at(i)))
            fail(key + QLatin1Char('.') + QString::number(i), "an integer", array.at(i));
        out.append(array.at(i).toInteger());
    }
    return out;
}

QStringList stringList(const QJsonArray &array, const QString &key)
{
    QStringList out;
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array.at(i).isString())
            fail(key + QLatin1Char('.') + QString::number(i), "text", array.at(i));
        out.append(array.at(i).toString());
    }
    return out;
}

QJsonArray toJsonArray(const QList<qint64> &numbers)
{
    QJsonArray out;
    for (qint64 n : numbers)
        out.append(n);
    return out;
}

// The pattern fixes the shape, and the date and time classes then check the values. Minutes,
// seconds, fraction and zone may each be left out, but a zone can only follow a time.
std::optional<QDateTime> parseDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d\d)-(\d\d)(?:[Tt ](\d\d)(?::(\d\d)(?::(\d\d)(?:[.,](\d+))?)?)? ?([zZ]|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that did not take part are empty and count as 0, so "2024-03-05T14" is 14:00:00.000.
    // A fraction is padded on the right before it is read: ".5" becomes "500" and so 500 ms, and
    // ".123456" is cut to 123.
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Milliseconds are the finest step a QDateTime keeps; further digits are dropped.
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, msec);
    // Catches what the digits alone let through, such as 30 February or hour 25.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) == 0)
        return QDateTime(date, time, Qt::UTC);

    // Without its sign and colon, "+05:30" leaves "0530": 5 hours and 30 minutes, an offset of
    // 19800 seconds. "-03" leaves only "03", so the minutes are 0 and the offset is -10800.
    const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
    QString digits = zone.mid(1);
    digits.remove(QLatin1Char(':'));
    const int offHours = digits.left(2).toInt();
    const int offMinutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (offHours > 23 || offMinutes > 59)
        return std::nullopt;
    const int offset = sign * (offHours * 3600 + offMinutes * 60);
    // Converting to UTC means a parsed time is either local or UTC: 14:30 at "+03:00" becomes
    // 11:30 UTC. parseUtcDateTime tells the two apart by this.
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
}

std::optional<QDateTime> parseUtcDateTime(const QString &text)
{
    // A local result means the text named no zone, so it is parsed again with "Z" added, which
    // keeps the clock reading and makes it UTC.
    const auto parsed = parseDateTime(text);
    if (parsed && parsed->timeSpec() != Qt::LocalTime)
        return parsed; // it named its own zone
    return parseDateTime(text + QLatin1Char('Z'));
}

// Text from here is readable by parseDateTime, to the millisecond. A time that is not UTC is
// converted to local first, because text without a zone is read back as local.
QString writeDateTime(const QDateTime &dateTime)
{
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
    return dateTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QDateTime requireDateTime(const QJsonObject &json, const QString &key)
{
    const QString text = requireString(json, key);
    const auto parsed = parseDateTime(text);
    if (!parsed)
        throw FormatException(key, QStringLiteral("unreadable date-time \"%1\"").arg(text));
    return *parsed;
}

QDateTime requireUtcDateTime(const QJsonObject &json, const QString &key)
{
    const QString text = requireString(json, key);
    const auto parsed = parseUtcDateTime(text);
    if (!parsed)
        throw FormatException(key, QStringLiteral("unreadable date-time \"%1\"").arg(text));
    return *parsed;
}

void checkDateTime(const QJsonObject &json, const QString &key)
{
    if (has(json, key))
        (void)requireDateTime(json, key);
}

// Failures carry the store key, not a key from inside the text. The isObject() test is separate
// from the parse error because "[1]" is valid JSON but not an object.
QJsonObject objectFromText(const QJsonValue &stored, const QString &storeKey)
{
    if (!stored.isString())
        throw FormatException(storeKey, QStringLiteral("expected JSON text, got %1").arg(QLatin1String(typeName(stored))));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw FormatException(storeKey, QStringLiteral("the stored text is not a JSON object"));
    return doc.object();
}

} // namespace jsonkit
