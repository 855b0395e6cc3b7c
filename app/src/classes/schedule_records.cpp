/*
 * Builds the driving calendar's records from JSON and reads two small answers, the history
 * overview and the copy check. The reader of an instructor's days takes a driver and a rating that
 * are already built, walks the map of days and hands the driver down to each lesson. Failures
 * surface in different ways: the walk over the days throws FormatException with a dotted path, the
 * overview reader throws ServiceError::format, and the copy check returns an empty optional.
 */
#include "schedule_records.h"

#include "json_kit.h"
#include "toolkit/http/service_error.h"

#include <QJsonArray>

using namespace jsonkit;

ScheduleCar ScheduleCar::fromJson(const QJsonObject &json)
{
    ScheduleCar c;
    c.id = intOr(json, QStringLiteral("id"), 0);
    // The fallback repeats the member's default in the header, so a change to one needs the same
    // change to the other.
    c.title = stringOr(json, QStringLiteral("title"), QStringLiteral("Нет"));
    return c;
}

ScheduleUser ScheduleUser::fromJson(const QJsonObject &json)
{
    ScheduleUser u;
    u.id = intOr(json, QStringLiteral("id"), 0);
    u.name = stringOr(json, QStringLiteral("name"), QStringLiteral("Нет имени"));
    u.image = stringOr(json, QStringLiteral("image"), QString());
    u.phone = optString(json, QStringLiteral("phone"));
    u.totalTracks = optInt(json, QStringLiteral("total_tracks"));
    u.maxTracks = optInt(json, QStringLiteral("max_tracks"));
    // Without the key, cars stays unset. That differs from an empty list, also for the defaulted
    // operator==.
    if (has(json, QStringLiteral("cars")))
        u.cars = recordList<ScheduleCar>(requireArray(json, QStringLiteral("cars")), QStringLiteral("cars"));
    u.permissionLevel = optInt(json, QStringLiteral("permission_level"));
    checkInt(json, QStringLiteral("finished_tracks"));
    checkString(json, QStringLiteral("role_name"));
    return u;
}

ScheduleItem ScheduleItem::fromJson(const QJsonObject &json, const std::optional<ScheduleUser> &driver)
{
    ScheduleItem i;
    i.id = intOr(json, QStringLiteral("id"), 0);
    i.title = stringOr(json, QStringLiteral("title"), QString());
    i.isAssigned = boolOr(json, QStringLiteral("is_assigned"), false);
    i.isPrivate = boolOr(json, QStringLiteral("is_private"), false);
    i.isLateCanceled = boolOr(json, QStringLiteral("is_late_canceled"), false);
    i.isArchived = boolOr(json, QStringLiteral("is_archived"), false);
    i.isCountable = boolOr(json, QStringLiteral("is_countable"), false);
    i.isCanceled = boolOr(json, QStringLiteral("is_canceled"), false);
    i.isStudentNotCome = boolOr(json, QStringLiteral("is_student_not_come"), false);
    i.cancelReason = optString(json, QStringLiteral("cancel_reason"));
    // The start and end have no fallback, unlike the flags and counts around them, so a lesson
    // cannot be built without both.
    i.scheduledStart = requireDateTime(json, QStringLiteral("scheduled_start"));
    i.scheduledEnd = requireDateTime(json, QStringLiteral("scheduled_end"));
    i.signupsCount = intOr(json, QStringLiteral("signups_count"), 0);
    i.hasOwnSignup = boolOr(json, QStringLiteral("has_own_signup"), false);
    i.student = optRecord<ScheduleUser>(json, QStringLiteral("student"));
    // The user is copied, so each lesson of an instructor's days holds its own driver value.
    // Without a given driver, the field may stay unset.
    i.driver = driver ? driver : optRecord<ScheduleUser>(json, QStringLiteral("driver"));
    i.car = optRecord<ScheduleCar>(json, QStringLiteral("car"));
    i.finishedOrder = optInt(json, QStringLiteral("finished_order"));
    i.maxTracks = optInt(json, QStringLiteral("max_tracks"));
    i.canBeScored = boolOr(json, QStringLiteral("can_be_scored"), false);
    i.studentToDriverPoints = optInt(json, QStringLiteral("student_to_driver_points"));
    i.studentToDriverNotes = optString(json, QStringLiteral("student_to_driver_notes"));
    // These four keys are checked but not stored; the record has no fields for them.
    checkBool(json, QStringLiteral("is_finished"));
    checkDateTime(json, QStringLiteral("time_start"));
    checkDateTime(json, QStringLiteral("time_end"));
    checkInt(json, QStringLiteral("finished_tracks"));
    return i;
}

ScheduleSignup ScheduleSignup::fromJson(const QJsonObject &json)
{
    ScheduleSignup s;
    s.id = requireInt(json, QStringLiteral("id"));
    s.student = requireRecord<ScheduleUser>(json, QStringLiteral("student"));
    // This time goes through the UTC reader, whereas a lesson's start and end go through
    // requireDateTime. Keep the two apart when comparing them.
    s.createdAt = requireUtcDateTime(json, QStringLiteral("created_at"));
    s.finishedTracks = intOr(json, QStringLiteral("finished_tracks"), 0);
    s.maxTracks = intOr(json, QStringLiteral("max_tracks"), 0);
    checkString(json, QStringLiteral("status"));
    return s;
}

// Both numbers are turned into text and then parsed. Text that does not parse gives 0 instead of
// an error, the same value a missing key leaves.
DriverRatingData DriverRatingData::fromJson(const QJsonObject &json)
{
    DriverRatingData r;
    if (has(json, QStringLiteral("total")))
        r.total = parseInt(textOf(json, QStringLiteral("total"))).value_or(0);
    if (has(json, QStringLiteral("median")))
        r.median = parseReal(textOf(json, QStringLiteral("median"))).value_or(0.0);
    return r;
}

ScheduleDriverCollection ScheduleDriverCollection::fromJson(const ScheduleUser &driver, const QJsonValue &schedule,
                                                            const DriverRatingData &rating)
{
    // Aggregate initialization follows the order of the members in the header: driver,
    // collections, rating. Reordering them there would break this line.
    ScheduleDriverCollection c{driver, {}, rating};
    // The entries of a list are not looked at: whatever its length, the result has the driver and
    // the rating but no days.
    if (schedule.isArray())
        return c;
    if (!schedule.isObject())
        throw FormatException(QStringLiteral("schedule"), QStringLiteral("expected an object of days or a list"));
    const QJsonObject days = schedule.toObject();
    for (auto it = days.begin(); it != days.end(); ++it) {
        // This is the path for error messages; the date itself is parsed from the bare key.
        const QString key = QStringLiteral("schedule.") + it.key();
        const auto date = parseDateTime(it.key());
        if (!date)
            throw FormatException(key, QStringLiteral("unreadable day"));
        if (!it.value().isArray())
            throw FormatException(key, QStringLiteral("expected a list of lessons"));
        const QJsonArray lessons = it.value().toArray();
        ScheduleCollection day{*date, {}};
        day.items.reserve(lessons.size());
        for (qsizetype i = 0; i < lessons.size(); ++i) {
            // The first lesson of a day gets a path like "schedule.2024-03-04.0".
            const QString at = key + QLatin1Char('.') + QString::number(i);
            if (!lessons.at(i).isObject())
                throw FormatException(at, QStringLiteral("expected an object"));
            // The driver converts to a filled optional here, so a "driver" inside the lesson is
            // ignored.
            day.items.append(nested<ScheduleItem>(at, [&] { return ScheduleItem::fromJson(lessons.at(i).toObject(), driver); }));
        }
        // A day whose list is empty is still added, with its date and no items.
        c.collections.append(day);
    }
    return c;
}

QList<int> historyOverviewCounts(const QJsonObject &answer)
{
    const QJsonValue overview = answer.value(QStringLiteral("overview"));
    if (!overview.isArray())
        throw ServiceError::format(QStringLiteral("overview is not a list"));
    QList<int> counts;
    for (const QJsonValue &v : overview.toArray()) {
        // isDouble holds for whole numbers too, as JSON has a single number type. A count sent as
        // the text "5" is rejected.
        if (!v.isDouble())
            throw ServiceError::format(QStringLiteral("a month count is not a number"));
        counts << v.toInt();
    }
    // The cut comes after the loop, so entries past the twelfth must be numbers as well. A list of
    // 14 gives its first 12, and a shorter one is returned whole.
    return counts.mid(0, 12);
}

// An empty "ids" list gives a filled optional with no ids, which is not the same answer as
// nullopt.
std::optional<QList<qint64>> copyCheckIds(const QJsonObject &answer)
{
    const QJsonValue ids = answer.value(QStringLiteral("ids"));
    if (!ids.isArray())
        return std::nullopt;
    QList<qint64> out;
    for (const QJsonValue &v : ids.toArray())
        out.append(qint64(v.toDouble()));
    return out;
}
