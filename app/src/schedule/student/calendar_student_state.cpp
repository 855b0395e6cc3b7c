/*
 * Holds the rules behind the calendar that need no widgets: how a lesson is classed and coloured,
 * how many columns fit, and how answers become state. A fetch runs through beginFetch(), query()
 * and apply() in that order, and lessonsOn() then reads the stored schedule day by day.
 */
#include "src/schedule/student/calendar_student_state.h"

#include "src/classes/date_format.h"
#include "src/classes/json_kit.h"
#include "src/shared/wide_layout.h"

// The order of the tests matters. A lesson with a student is compared with the user first, so
// another learner's cancelled lesson is Taken and not OwnCanceled.
StudentLessonKind studentLessonKind(const ScheduleItem &lesson, qint64 userId)
{
    if (!lesson.student)
        return lesson.hasOwnSignup ? StudentLessonKind::Applied : StudentLessonKind::Free;
    if (lesson.student->id != userId)
        return StudentLessonKind::Taken;
    if (lesson.isCanceled || lesson.isLateCanceled || lesson.isStudentNotCome)
        return StudentLessonKind::OwnCanceled;
    return StudentLessonKind::Own;
}

StudentLessonLook studentLessonLook(StudentLessonKind kind, bool isDark, const QColor &bodyText)
{
    // fromRgba() keeps the alpha in the top byte, here 0x1F or about 12% black; the plain QColor
    // constructor would drop it and give solid black.
    const QColor hairline = QColor::fromRgba(0x1F000000);
    switch (kind) {
    case StudentLessonKind::Free:
        // Only a free lesson uses the text colour passed in, with a dark fallback if that colour
        // is invalid.
        return {isDark ? QColor::fromRgba(0xFF2A2935) : QColor(Qt::white),
                bodyText.isValid() ? bodyText : QColor::fromRgba(0xDD000000), hairline, true, true};
    case StudentLessonKind::Applied:
        return {QColor::fromRgba(0xFFFFB74D), QColor::fromRgba(0xDD000000), hairline, true, true};
    case StudentLessonKind::Own:
        return {QColor::fromRgba(0xFF66BB6A), QColor(Qt::white), std::nullopt, true, true};
    case StudentLessonKind::OwnCanceled:
        return {QColor::fromRgba(0xFFEF5350), QColor(Qt::white), std::nullopt, true, true};
    case StudentLessonKind::Taken:
        if (isDark)
            return {QColor(Qt::transparent), QColor::fromRgba(0x3DFFFFFF), QColor::fromRgba(0x3DFFFFFF), false, false};
        return {QColor::fromRgba(0xFFEEEEEE), QColor::fromRgba(0x42000000), std::nullopt, false, false};
    }
    return {};
}

// Takes the width of the window, not of the grid. Each limit belongs to the wider step: 439 gives
// 3 columns, 440 gives 4.
int studentGridColumns(int windowWidth)
{
    if (windowWidth < 300)
        return 2;
    if (windowWidth < 440)
        return 3;
    if (windowWidth < 570)
        return 4;
    if (!wide_layout::atLeast(windowWidth))
        return 5;
    return 6;
}

std::optional<QList<ScheduleItem>> CalendarStudentIndexState::lessonsOn(const QDate &date) const
{
    if (!driverSchedule)
        return std::nullopt;
    // Stays without a value until a collection matches, so the caller can tell a day that is
    // absent from one that is present but empty. Several collections of one date are joined in
    // their order.
    std::optional<QList<ScheduleItem>> out;
    for (const ScheduleCollection &collection : driverSchedule->collections) {
        if (collection.date.date() != date)
            continue;
        if (!out)
            out.emplace();
        out->append(collection.items);
    }
    return out;
}

QList<QPair<QString, QString>> CalendarStudentIndexState::query() const
{
    // With no instructor chosen yet the id is sent as 0.
    return {{QStringLiteral("date"), ru_date::format(firstDay, QStringLiteral("y-MM-dd"))},
            {QStringLiteral("driver_id"), QString::number(chosenDriverId.value_or(0))},
            {QStringLiteral("days"), QString::number(dayCount)}};
}

int CalendarStudentIndexState::beginFetch()
{
    error.reset();
    isLoading = true;
    // The new number makes those of earlier fetches outdated at once.
    return ++m_fetch;
}

void CalendarStudentIndexState::apply(const QJsonObject &answer)
{
    // Read everything first: a malformed answer changes nothing.
    const QJsonValue driver = answer.value(QStringLiteral("driver"));
    const QJsonValue schedule = answer.value(QStringLiteral("schedule"));
    std::optional<ScheduleDriverCollection> next;
    // A missing or null driver, or a missing or null schedule, is a valid answer that clears the
    // stored schedule; a driver of any other type than an object is an error.
    if (driver.isObject() && !schedule.isUndefined() && !schedule.isNull()) {
        const QJsonValue rating = answer.value(QStringLiteral("rating"));
        next = ScheduleDriverCollection::fromJson(ScheduleUser::fromJson(driver.toObject()), schedule,
                                                  DriverRatingData::fromJson(rating.toObject()));
    } else if (!driver.isUndefined() && !driver.isNull() && !driver.isObject()) {
        throw FormatException(QStringLiteral("driver"), QStringLiteral("is not an object"));
    }
    const QJsonValue priv = answer.value(QStringLiteral("calendar_private"));
    const QJsonValue fast = answer.value(QStringLiteral("calendar_fast_signup"));
    // Assignments begin only here, after the last step that can throw.
    driverSchedule = next;
    // An answer without a schedule leaves the count of loaded days untouched.
    if (next)
        loadedDayCount = dayCount;
    isCalendarPrivate = priv.toBool(false);
    isFastSignup = fast.toBool(false);
}
