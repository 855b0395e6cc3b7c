/*
 * Reads a driving school, its places and a news article from JSON, and writes the school and its
 * places back. The toJson methods use the same keys that the fromJson methods read, so a written
 * school can be read again; a school carries its locations along in both directions. News articles
 * are only read.
 */
#include "school_records.h"

#include "json_kit.h"

using namespace jsonkit;

namespace {
// An unset optional becomes an explicit null, so the written object has the same set of keys
// whether or not the value is known.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue orNull(const std::optional<qint64> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
} // namespace

MapLocation MapLocation::fromJson(const QJsonObject &json)
{
    MapLocation l;
    l.id = intOr(json, QStringLiteral("id"), 0);
    l.title = stringOr(json, QStringLiteral("title"), QString());
    l.address = stringOr(json, QStringLiteral("address"), QString());
    l.city = stringOr(json, QStringLiteral("city"), QString());
    l.icon = stringOr(json, QStringLiteral("icon"), QString());
    l.lat = realOr(json, QStringLiteral("lat"), 0.0);
    l.lon = realOr(json, QStringLiteral("lon"), 0.0);
    return l;
}

// A new field has to be added here and in fromJson under the same key, or it is lost when a
// location is written and read back.
QJsonObject MapLocation::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("address"), address},
        {QStringLiteral("city"), city},
        {QStringLiteral("icon"), icon},
        {QStringLiteral("lat"), lat},
        {QStringLiteral("lon"), lon},
    };
}

DrivingSchool DrivingSchool::fromJson(const QJsonObject &json)
{
    DrivingSchool s;
    // A school must bring its id, while a location or a news article without one falls back to 0.
    s.id = requireInt(json, QStringLiteral("id"));
    s.title = stringOr(json, QStringLiteral("title"), QString());
    s.titleFull = stringOr(json, QStringLiteral("title_full"), QString());
    s.phone = stringOr(json, QStringLiteral("phone"), QString());
    s.email = stringOr(json, QStringLiteral("email"), QString());
    s.address = stringOr(json, QStringLiteral("address"), QString());
    s.website = stringOr(json, QStringLiteral("website"), QString());
    s.logo = optString(json, QStringLiteral("logo"));
    s.background = optString(json, QStringLiteral("background"));
    if (has(json, QStringLiteral("locations")))
        s.locations = recordList<MapLocation>(requireArray(json, QStringLiteral("locations")), QStringLiteral("locations"));
    s.usersCount = optInt(json, QStringLiteral("users_count"));
    return s;
}

// Optional fields go through orNull, while the plain texts are written as they are, even when
// empty.
QJsonObject DrivingSchool::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("title_full"), titleFull},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("email"), email},
        {QStringLiteral("address"), address},
        {QStringLiteral("website"), website},
        {QStringLiteral("logo"), orNull(logo)},
        {QStringLiteral("background"), orNull(background)},
        {QStringLiteral("locations"), toJsonArray(locations)},
        {QStringLiteral("users_count"), orNull(usersCount)},
    };
}

NewsElement NewsElement::fromJson(const QJsonObject &json)
{
    NewsElement n;
    n.id = intOr(json, QStringLiteral("id"), 0);
    n.title = stringOr(json, QStringLiteral("title"), QStringLiteral("Нет заголовка"));
    n.content = stringOr(json, QStringLiteral("content"), QString());
    // The text is required, but the field it fills is optional, so code that uses createdAt has to
    // test it first.
    n.createdAt = parseUtcDateTime(requireString(json, QStringLiteral("created_at")));
    n.isNew = boolOr(json, QStringLiteral("is_new"), false);
    return n;
}
