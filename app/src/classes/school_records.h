// The user's driving school with its places, and a news article.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Coordinates default to 0.0, so a place without them looks the same as one at latitude 0,
// longitude 0.
struct MapLocation
{
    qint64 id = 0;
    QString title;
    QString address;
    QString city;
    QString icon;
    double lat = 0.0;
    double lon = 0.0;

    static MapLocation fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const MapLocation &) const = default;
};

struct DrivingSchool
{
    qint64 id = 0;
    QString title;
    QString titleFull;
    QString phone;
    QString email;
    QString address;
    QString website;
    std::optional<QString> logo;
    std::optional<QString> background;
    QList<MapLocation> locations;
    std::optional<qint64> usersCount;

    static DrivingSchool fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Compares all members, including the locations in their order. An unset logo differs from an
    // empty one.
    bool operator==(const DrivingSchool &) const = default;
};

struct NewsElement
{
    qint64 id = 0;
    // fromJson falls back to this same text, so the two have to be changed together.
    QString title = QStringLiteral("Нет заголовка");
    QString content;
    std::optional<QDateTime> createdAt; // UTC
    bool isNew = false;

    static NewsElement fromJson(const QJsonObject &json);
};
