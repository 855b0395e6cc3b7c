// Driving-lesson calendar records: lessons, people, cars, sign-ups, an instructor's days.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct ScheduleCar
{
    qint64 id = 0;
    QString title = QStringLiteral("Нет");

    static ScheduleCar fromJson(const QJsonObject &json);
    bool operator==(const ScheduleCar &) const = default;
};

struct ScheduleUser
{
    qint64 id = 0;
    QString name = QStringLiteral("Нет имени");
    QString image;
    std::optional<QString> phone;
    std::optional<qint64> totalTracks;
    std::optional<qint64> maxTracks;
    std::optional<QList<ScheduleCar>> cars;
    std::optional<qint64> permissionLevel;

    static ScheduleUser fromJson(const QJsonObject &json);
    // The id in decimal.
    QString toString() const { return QString::number(id); }
    bool operator==(const ScheduleUser &) const = default;
};

struct ScheduleItem
{
    qint64 id = 0;
    QString title;
    bool isAssigned = false;
    bool isPrivate = false;
    bool isLateCanceled = false;
    bool isArchived = false;
    bool isCountable = false;
    bool isCanceled = false;
    bool isStudentNotCome = false;
    std::optional<QString> cancelReason;
    QDateTime scheduledStart;
    QDateTime scheduledEnd;
    qint64 signupsCount = 0;
    bool hasOwnSignup = false;
    std::optional<ScheduleUser> student;
    std::optional<ScheduleUser> driver;
    std::optional<ScheduleCar> car;
    std::optional<qint64> finishedOrder;
    std::optional<qint64> maxTracks;
    bool canBeScored = false;
    std::optional<qint64> studentToDriverPoints;
    std::optional<QString> studentToDriverNotes;

    // A given `driver` becomes the lesson's instructor and "driver" of the object is not read.
    static ScheduleItem fromJson(const QJsonObject &json, const std::optional<ScheduleUser> &driver = std::nullopt);
    bool operator==(const ScheduleItem &) const = default;
};

struct ScheduleSignup
{
    qint64 id = 0;
    ScheduleUser student;
    QDateTime createdAt; // UTC
    qint64 finishedTracks = 0;
    qint64 maxTracks = 0;

    static ScheduleSignup fromJson(const QJsonObject &json);
};

// One day of one instructor.
struct ScheduleCollection
{
    QDateTime date;
    QList<ScheduleItem> items;
};

struct DriverRatingData
{
    qint64 total = 0;
    double median = 0.0;

    static DriverRatingData fromJson(const QJsonObject &json);
};

struct ScheduleDriverCollection
{
    ScheduleUser driver;
    QList<ScheduleCollection> collections;
    DriverRatingData rating;

    // `schedule` maps day keys ("2024-03-04") to lists of lessons; a list or an empty object
    // means no days. Days come in key order, which for such keys is the order of the dates.
    static ScheduleDriverCollection fromJson(const ScheduleUser &driver, const QJsonValue &schedule, const DriverRatingData &rating);
};

// The history overview's answer: the lessons of each month from January, at most twelve. An
// "overview" that is not a list of numbers throws ServiceError::format.
QList<int> historyOverviewCounts(const QJsonObject &answer);

// The copy check's answer: the ids of the lessons it found; none when "ids" is not a list.
std::optional<QList<qint64>> copyCheckIds(const QJsonObject &answer);
