/*
 * Holds the decisions behind the history list as plain functions and values, with no widget
 * involved. A permission level picks the segments and the name in a row: 0 and below, exactly 1,
 * and 2 and above are the three cases throughout. ScheduleHistoryQuery turns the selection into
 * request parameters, and ScheduleHistoryRows collects the pages that come back.
 */
#include "src/schedule/history/schedule_history_state.h"

#include "src/classes/classes.h"

#include <algorithm>

// The key "score" carries opposite titles: lessons without a score for level 0, with a score from
// level 2 up. Level 1 has no such segment.
QList<QPair<QString, QString>> historySegments(int level)
{
    if (level <= 0)
        return {{QStringLiteral("Все"), QStringLiteral("base")}, {QStringLiteral("Без оценки"), QStringLiteral("score")},
                {QStringLiteral("Отмены"), QStringLiteral("cancels")}};
    if (level == 1)
        return {{QStringLiteral("Все"), QStringLiteral("base")}, {QStringLiteral("Отмены"), QStringLiteral("cancels")}};
    return {{QStringLiteral("Все"), QStringLiteral("base")}, {QStringLiteral("С оценкой"), QStringLiteral("score")},
            {QStringLiteral("Отмены"), QStringLiteral("cancels")}};
}

// The position depends on the level: "cancels" is 2 for level 0 but 1 for level 1, where "score"
// is unknown and falls back to 0.
int historySegmentIndex(const std::optional<QString> &filter, int level)
{
    if (!filter)
        return 0;
    const auto segments = historySegments(level);
    for (int i = 0; i < segments.size(); ++i)
        if (segments.at(i).second == *filter)
            return i;
    return 0;
}

// The first match wins, so the order is the rule: a late cancellation or a no-show hides the
// general cancellation, and all three apply whatever the time.
HistoryEventStatus historyEventStatus(const ScheduleItem &item, const QDateTime &now)
{
    using K = HistoryEventStatus::Kind;
    const QColor red = QColor::fromRgba(0xFFEF5350);
    if (item.isLateCanceled)
        return {K::Text, QStringLiteral("Поздняя отмена учеником"), red};
    if (item.isStudentNotCome)
        return {K::Text, QStringLiteral("Ученик не пришел"), red};
    if (item.isCanceled) {
        // A cancellation without a reason still says what happened.
        const QString reason = item.cancelReason.value_or(QString());
        return {K::Text, reason.isEmpty() ? QStringLiteral("Отменено") : QStringLiteral("Отменено: ") + reason, red};
    }
    // Strictly earlier: a lesson ending exactly at `now` has not ended yet.
    const bool ended = item.scheduledEnd < now;
    // Waiting for a score goes before the stars, even when points are already there.
    if (ended && item.canBeScored)
        return {K::NoScore, QStringLiteral("Ожидает оценки!"), QColor::fromRgba(0xFFFF5252)};
    // Clamped to the five stars: 7 points become 5, -1 becomes 0.
    if (ended && item.studentToDriverPoints)
        return {K::Stars, QString(), QColor(), int(std::clamp<qint64>(*item.studentToDriverPoints, 0, 5))};
    if (ended)
        return {K::Text, QStringLiteral("Завершено ") + getDateDifference(item.scheduledEnd), QColor::fromRgba(0xFF66BB6A)};
    if (item.scheduledStart > now)
        return {K::Text, QStringLiteral("Запланировано ") + getDateDifference(item.scheduledStart), QColor::fromRgba(0xFF42A5F5)};
    // The lesson is running: it has started and not ended, so the row gets Kind::None.
    return {};
}

QString historyRowName(const ScheduleItem &item, int level)
{
    // Checked before the level, so a lesson without a student reads the same for each viewer.
    if (!item.student)
        return item.isPrivate ? QStringLiteral("is private") : QStringLiteral("Нет ученика");
    const QString driver = item.driver ? item.driver->name : QString();
    if (level <= 0)
        return driver;
    if (level == 1)
        return item.student->name;
    return getShortName(driver) + QStringLiteral(" – ") + getShortName(item.student->name);
}

namespace {
QString idOrBare(const std::optional<ScheduleUser> &user) { return user ? QString::number(user->id) : QString(); }
} // namespace

// The month goes out without a leading zero: March 2024 gives year 2024 and month 3.
http::Query ScheduleHistoryQuery::params(int offset) const
{
    return {{QStringLiteral("year"), QString::number(month.date().year())},
            {QStringLiteral("month"), QString::number(month.date().month())},
            {QStringLiteral("driver_id"), idOrBare(driver)},
            {QStringLiteral("student_id"), idOrBare(student)},
            {QStringLiteral("offset"), QString::number(offset)},
            {QStringLiteral("filter"), filter}};
}

// The year comes from the argument; `month` and `filter` are not read, so a caller may leave them
// unset.
http::Query ScheduleHistoryQuery::overviewParams(int year) const
{
    return {{QStringLiteral("year"), QString::number(year)},
            {QStringLiteral("driver_id"), idOrBare(driver)},
            {QStringLiteral("student_id"), idOrBare(student)}};
}

// Later pages go to the end whatever their offset, without a check for repeats, so they must
// arrive in order. With a total of 45, pages of 20 leave hasMore() true at 40 rows.
void ScheduleHistoryRows::apply(int offset, const QList<ScheduleItem> &page, int pageTotal)
{
    total = pageTotal;
    if (offset < 1)
        lessons = page;
    else
        lessons.append(page);
}
