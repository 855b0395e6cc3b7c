/*
 * Decides, without any widgets, what the lesson block says and offers, from the lesson's flags and
 * times, the viewer's level and id, and the clock. The functions keep no state; statusTexts and
 * actionRow depend on the time of the call, so their answers grow old until the block asks again.
 */
#include "src/schedule/events/schedule_event_rules.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "toolkit/clock.h"

#include <algorithm>

namespace event_rules {

StatusTexts statusTexts(const ScheduleItem &event)
{
    StatusTexts out;
    // Independent of the chain below: a lesson both cancelled and late-cancelled gets the
    // "Отменено" text, as isCanceled is tested first, and this note beside it if it isn't
    // countable.
    out.notCounted = event.isCanceled && event.isLateCanceled && !event.isCountable;
    // Taken once, so all branches compare with the same moment.
    const QDateTime now = Clock::now();
    if (event.isCanceled) {
        // Without a reason the text stops at the word itself rather than showing a gap.
        const QString reason = event.cancelReason.value_or(QString()).trimmed();
        out.main = reason.isEmpty() ? QStringLiteral("Отменено") : QStringLiteral("Отменено: ") + *event.cancelReason;
        out.mainColor = kRed;
    } else if (event.isLateCanceled) {
        out.main = QStringLiteral("Поздняя отмена учеником");
        out.mainColor = kRed;
    } else if (event.isStudentNotCome) {
        out.main = QStringLiteral("Ученик не пришел");
        out.mainColor = kRed;
    } else if (event.scheduledEnd < now) {
        out.main = QStringLiteral("Завершено ") + getDateDifference(event.scheduledEnd);
        out.mainColor = kGreen;
    } else if (event.scheduledStart > now) {
        out.main = QStringLiteral("Запланировано ") + getDateDifference(event.scheduledStart);
        out.mainColor = kBlue;
    } else if (event.scheduledStart < now && event.scheduledEnd > now) {
        out.main = QStringLiteral("Занятие началось ") + getDateDifference(event.scheduledStart);
        out.mainColor = kBlue;
    }
    return out;
}

bool isOpen(const ScheduleItem &event) { return !event.isCanceled && !event.isLateCanceled && !event.isStudentNotCome; }

ActionRow actionRow(const ScheduleItem &event, int permissionLevel, std::optional<qint64> viewerId)
{
    if (!event.student || !isOpen(event))
        return ActionRow::None;
    const QDateTime now = Clock::now();
    if (permissionLevel >= 1) {
        // For a lesson at 10:00 staff can cancel until 10:00, then mark a no-show until the date
        // changes, also after its end; the next day there is no button.
        if (event.scheduledStart > now)
            return ActionRow::StaffCancel;
        if (event.scheduledStart.date() == now.date())
            return ActionRow::StudentNotCome;
        return ActionRow::None;
    }
    // A learner gets the button only for their own lesson and only before its start. Levels below
    // 0 get none.
    if (permissionLevel == 0 && viewerId && event.student->id == *viewerId && event.scheduledStart > now)
        return ActionRow::StudentCancel;
    return ActionRow::None;
}

bool showsSwitches(const ScheduleItem &event, int permissionLevel) { return permissionLevel >= 1 && event.isLateCanceled; }

QString timeText(const ScheduleItem &event)
{
    return ru_date::format(event.scheduledStart, QStringLiteral("d MMMM HH:mm")) + QStringLiteral(" – ") +
           ru_date::format(event.scheduledEnd, QStringLiteral("HH:mm"));
}

std::optional<QString> orderText(const ScheduleItem &event)
{
    if (!event.finishedOrder || *event.finishedOrder <= 0)
        return std::nullopt;
    return QString::number(*event.finishedOrder) + QStringLiteral(" из ") + QString::number(event.maxTracks.value_or(0));
}

// Clamped before narrowing to int, so a huge value can't overflow: 7 gives 5, -2 gives 0.
int filledStars(qint64 points) { return int(std::clamp<qint64>(points, 0, 5)); }

} // namespace event_rules
