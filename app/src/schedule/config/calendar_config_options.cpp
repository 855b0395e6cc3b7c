/*
 * Turns the service's list of option entries into typed settings, and those settings into rows for
 * the page. apply() walks the entries and overwrites the fields it recognises, the subtitle
 * methods word either a set value or its default, and baseOptions, driversOptions and
 * learnersOptions assemble the rows. switchFor is the one mapping from a switch's key to its
 * field, used both for reading an answer and for making a row. Rows hold copies of the values, so
 * a later change to the values does not reach them.
 */
#include "src/schedule/config/calendar_config_options.h"

#include <QJsonObject>
#include <QRegularExpression>

// At most nine digits keep the number inside a 32-bit int (999999999 is below 2147483647), so
// toInt cannot overflow. Empty text, "-5" and "1 0" give no value, while "007" gives 7.
std::optional<int> decimalInt(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// The pointer leads into this object and is valid only as long as the object is. Null means that
// the key belongs to no switch, which apply() uses to go on to the options that carry a value.
bool *CalendarConfigValues::switchFor(const QString &key)
{
    if (key == QLatin1String("calendar_disabled")) return &calendarDisabled;
    if (key == QLatin1String("calendar_cancel_disabled")) return &calendarCancelDisabled;
    if (key == QLatin1String("calendar_private")) return &calendarPrivate;
    if (key == QLatin1String("calendar_disable_signup")) return &calendarDisableSignup;
    if (key == QLatin1String("calendar_show_any_driver")) return &calendarShowAnyDriver;
    if (key == QLatin1String("calendar_fast_signup")) return &calendarFastSignup;
    if (key == QLatin1String("calendar_hide_assigned")) return &calendarHideAssigned;
    return nullptr;
}

// Works as a merge: an option the array does not mention keeps its present value, and when a key
// occurs twice the later usable entry wins.
void CalendarConfigValues::apply(const QJsonValue &options)
{
    if (!options.isArray())
        return;
    // False clears the target and a string of digits sets it: "12" stores 12, while "abc" leaves
    // the old number in place.
    const auto number = [](const QJsonValue &value, std::optional<int> &target) {
        if (value.isBool() && !value.toBool())
            target.reset();
        else if (value.isString())
            if (auto n = decimalInt(value.toString()))
                target = n;
    };
    for (const QJsonValue &item : options.toArray()) {
        // An item that is no object becomes an empty one; its key is then empty, matches no branch
        // and is skipped.
        const QJsonObject entry = item.toObject();
        const QString key = entry.value(QLatin1String("option")).toString();
        const QJsonValue value = entry.value(QLatin1String("value"));
        if (bool *flag = switchFor(key)) {
            if (value.isBool())
                *flag = value.toBool();
        } else if (key == QLatin1String("custom_day_start") || key == QLatin1String("custom_day_end")) {
            // Start and end are handled alike, and here null clears the value as false does. The
            // text is taken as it comes, without a check of its form.
            std::optional<QString> &target = key == QLatin1String("custom_day_start") ? dayStart : dayEnd;
            if ((value.isBool() && !value.toBool()) || value.isNull())
                target.reset();
            else if (value.isString())
                target = value.toString();
        } else if (key == QLatin1String("custom_duration")) {
            // An empty text clears the duration too. toString() also gives an empty string for a
            // value that is no string, so isString() is needed to tell the two apart.
            if ((value.isBool() && !value.toBool()) || (value.toString() == QString() && value.isString()))
                duration.reset();
            else
                number(value, duration);
        } else if (key == QLatin1String("custom_driving_count")) {
            number(value, drivingCount);
        } else if (key == QLatin1String("custom_signups_count")) {
            number(value, signupsCount);
        } else if (key == QLatin1String("custom_cancel_hours")) {
            number(value, cancelHours);
        } else if (key == QLatin1String("custom_fast_signups_count")) {
            if (value.isBool() && !value.toBool()) {
                fastLimits.reset();
            } else if (value.isString()) {
                const QStringList parts = value.toString().split(QLatin1Char(','));
                QList<int> limits;
                for (const QString &part : parts)
                    if (auto n = decimalInt(part))
                        limits << *n;
                // Both sizes are checked because unreadable parts are dropped from limits: "2,5"
                // gives 2 and 5, "2,x" leaves one limit, and "1,2,x" leaves two limits out of
                // three parts. Only the first is stored.
                if (parts.size() == 2 && limits.size() == 2)
                    fastLimits = limits;
            }
        }
    }
}

QString CalendarConfigValues::workdaySubtitle() const
{
    // The hours are shown only when both ends are set; one alone reads as no schedule. The
    // duration is worded independently of them.
    const QString first = dayStart && dayEnd ? QStringLiteral("Время занятий: ") + *dayStart + QStringLiteral(" - ") + *dayEnd
                                             : QStringLiteral("Установить стандартный рабочий график");
    return first + QStringLiteral(". Продолжительность: ")
           + (duration ? QString::number(*duration) + QStringLiteral(" мин.") : QStringLiteral("любая"));
}

QString CalendarConfigValues::drivingCountSubtitle() const
{
    return drivingCount ? QStringLiteral("Стандартное количество занятий для учеников: ") + QString::number(*drivingCount)
                        : QStringLiteral("Установить стандартное количество занятий для учеников (20 по умолчанию)");
}

QString CalendarConfigValues::fastLimitsSubtitle() const
{
    // These defaults, 2 and 5, are the same ones the limits dialog fills in. value() gives 0 for
    // an index the list does not have, where at() would require it to exist.
    const int day = fastLimits ? fastLimits->value(0) : 2;
    const int week = fastLimits ? fastLimits->value(1) : 5;
    return QStringLiteral("Ученики могут записываться на %1 занятия в день и %2 в неделю").arg(day).arg(week);
}

QString CalendarConfigValues::cancelHoursSubtitle() const
{
    return cancelHours ? QStringLiteral("Ученики могут отменить занятие за %1 часов до начала").arg(*cancelHours)
                       : QStringLiteral("По умолчанию ученики могут отменить занятие за %1 часов").arg(kDefaultCancelHours);
}

QString CalendarConfigValues::signupsSubtitle() const
{
    return signupsCount
               ? QStringLiteral("Ученики могут оставлять до %1 одновременных (текущих и будущих) заявок").arg(*signupsCount)
               : QStringLiteral("По умолчанию ученики могут оставлять до 5 одновременных (текущих и будущих) заявок");
}

namespace {
// The key must be one that switchFor knows, because the pointer it returns is dereferenced without
// a test for null.
CalendarConfigOption switchRow(const CalendarConfigValues &v, const char *key, char32_t icon, const QString &title,
                               const QString &subtitle)
{
    // switchFor hands out a writable pointer and so cannot be called on the const values; the copy
    // is only read.
    CalendarConfigValues copy = v;
    return {icon, title, subtitle, *copy.switchFor(QString::fromLatin1(key)), QString::fromLatin1(key), {}};
}
} // namespace

QList<CalendarConfigOption> baseOptions(const CalendarConfigValues &v, const CalendarConfigActions &a)
{
    // The key working_hours only identifies the row: apply() knows no such option, as the row
    // stands for a start, an end and a duration. This row is always marked enabled, the second one
    // only when a count is set.
    return {{0xEFD6, QStringLiteral("Настроить график занятий"), v.workdaySubtitle(), true, QStringLiteral("working_hours"),
             a.workday},
            {0xEBCC, QStringLiteral("Настроить количество занятий"), v.drivingCountSubtitle(), v.drivingCount.has_value(),
             QStringLiteral("custom_driving_count"), a.drivingCount}};
}

QList<CalendarConfigOption> driversOptions(const CalendarConfigValues &v)
{
    return {switchRow(v, "calendar_disabled", 0xE742, QStringLiteral("Запретить инструкторам вносить занятия"),
                      QStringLiteral("Инструктора не смогут сами составлять расписание")),
            switchRow(v, "calendar_cancel_disabled", 0xE615, QStringLiteral("Запретить инструкторам отменять свои занятия"),
                      QStringLiteral("Инструктора не смогут сами отменять свои занятия"))};
}

QList<CalendarConfigOption> learnersOptions(const CalendarConfigValues &v, const CalendarConfigActions &a)
{
    QList<CalendarConfigOption> rows{switchRow(
        v, "calendar_private", 0xE8F5, QStringLiteral("Не показывать ученикам"),
        QStringLiteral("Ученики не будут видеть расписания своих инструкторов и не могут подавать заявку на занятие"))};
    // When the calendar is hidden from learners the other settings are left out, so the group has
    // one row. Otherwise it has seven, or eight with the limits of fast signup.
    if (v.calendarPrivate)
        return rows;
    rows << switchRow(v, "calendar_disable_signup", 0xF08C, QStringLiteral("Запретить заявки онлайн"),
                      QStringLiteral("Отключить возможность ученикам подавать заявки на занятия через приложение"))
         << switchRow(v, "calendar_show_any_driver", 0xE9ED, QStringLiteral("Выбор любого инструктора"),
                      QStringLiteral("Ученики смогут записываться на занятия любого инструктора, а не только из назначенных"))
         << switchRow(v, "calendar_fast_signup", 0xE4CB, QStringLiteral("Быстрая запись на вождение"),
                      QStringLiteral("Ученики смогут записываться на занятия сразу без одобрения заявок инструктором"));
    // The limits row directly follows the switch it depends on and exists only while that switch
    // is on.
    if (v.calendarFastSignup)
        rows << CalendarConfigOption{0xE614, QStringLiteral("Настроить лимиты быстрой записи"), v.fastLimitsSubtitle(),
                                     v.fastLimits.has_value(), QStringLiteral("custom_fast_signups_count"), a.fastLimits};
    rows << switchRow(v, "calendar_hide_assigned", 0xEF4F, QStringLiteral("Не показывать занятые занятия"),
                      QStringLiteral("Скрывать от ученика занятые другими учениками занятия его инструктора"))
         << CalendarConfigOption{0xE748, QStringLiteral("Настроить отмену занятий"), v.cancelHoursSubtitle(),
                                 v.cancelHours.has_value(), QStringLiteral("custom_cancel_hours"), a.cancelHours}
         << CalendarConfigOption{0xF187, QStringLiteral("Одновременные заявки"), v.signupsSubtitle(),
                                 v.signupsCount.has_value(), QStringLiteral("custom_signups_count"), a.signups};
    return rows;
}
