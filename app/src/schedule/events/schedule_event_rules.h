// What the lesson details block shows, worked out from the lesson, the viewer and the clock.
#pragma once

#include "src/classes/schedule_records.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>

namespace event_rules {

inline const QColor kRed = QColor::fromRgba(0xFFEF5350);
inline const QColor kGreen = QColor::fromRgba(0xFF66BB6A);
inline const QColor kBlue = QColor::fromRgba(0xFF42A5F5);
inline const QColor kOrange = QColor::fromRgba(0xFFFFA726);

struct StatusTexts
{
    QString main; // empty when the start or the end is this very moment
    QColor mainColor;
    bool notCounted = false; // "Занятие на засчитано" beside the main text
};

// The first matching state, with the relative times of `getDateDifference`; now is `Clock::now()`.
StatusTexts statusTexts(const ScheduleItem &event);

// None of cancelled, late-cancelled or marked no-show.
bool isOpen(const ScheduleItem &event);

// The buttons under the details; each of them reports through the block's `onCanceled`.
enum class ActionRow { None, StaffCancel, StudentNotCome, StudentCancel };
ActionRow actionRow(const ScheduleItem &event, int permissionLevel, std::optional<qint64> viewerId);

// Staff see the countable and archive switches of a late-cancelled lesson.
bool showsSwitches(const ScheduleItem &event, int permissionLevel);

// "5 марта 10:00 – 11:30".
QString timeText(const ScheduleItem &event);
// "3 из 28"; none without a finished order above 0.
std::optional<QString> orderText(const ScheduleItem &event);
// The filled stars of a score, 0 to 5.
int filledStars(qint64 points);

} // namespace event_rules
