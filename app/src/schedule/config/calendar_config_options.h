// The school's schedule options as the settings page holds them: reading an answer, the rows of
// the three groups with their texts. No widgets.
#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// One row of a group; a row with an action opens a dialog and shows no switch.
struct CalendarConfigOption
{
    char32_t icon = 0;
    QString title;
    QString subtitle;
    bool enabled = false;
    QString key;
    std::function<void()> action;
    // Whether the row carries a value set in a dialog (no switch), whatever its action.
    bool isDialogRow() const { return key == QLatin1String("working_hours") || key.startsWith(QLatin1String("custom_")); }
};

struct CalendarConfigValues
{
    bool calendarDisabled = false;
    bool calendarCancelDisabled = false;
    bool calendarPrivate = false;
    bool calendarDisableSignup = false;
    bool calendarShowAnyDriver = false;
    bool calendarFastSignup = false;
    bool calendarHideAssigned = false;
    std::optional<QString> dayStart;
    std::optional<QString> dayEnd;
    std::optional<int> duration;
    std::optional<int> drivingCount;
    std::optional<int> cancelHours;
    std::optional<int> signupsCount;
    std::optional<QList<int>> fastLimits;

    // The default cancellation figure, in hours, wherever one is needed.
    static constexpr int kDefaultCancelHours = 36;

    bool *switchFor(const QString &key);
    // Applies the answer's "options" entries. An entry false makes its value unset; a value of
    // another form than the options' own leaves it as it was; no array changes nothing.
    void apply(const QJsonValue &options);

    QString workdaySubtitle() const;
    QString drivingCountSubtitle() const;
    QString fastLimitsSubtitle() const;
    QString cancelHoursSubtitle() const;
    QString signupsSubtitle() const;
};

// The groups; the actions open the dialogs (none in a test).
struct CalendarConfigActions
{
    std::function<void()> workday, drivingCount, fastLimits, cancelHours, signups;
};
QList<CalendarConfigOption> baseOptions(const CalendarConfigValues &v, const CalendarConfigActions &a = {});
QList<CalendarConfigOption> driversOptions(const CalendarConfigValues &v);
QList<CalendarConfigOption> learnersOptions(const CalendarConfigValues &v, const CalendarConfigActions &a = {});

// A decimal integer only (no sign, no blank); none otherwise.
std::optional<int> decimalInt(const QString &text);
