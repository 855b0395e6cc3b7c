/*
 * Finds the start of a date's week and upper-cases the first unit of a text.
 */
#include "src/extensions.h"

QDateTime mostRecentMonday(const QDateTime &date)
{
    const QDate local = date.toLocalTime().date();
    // dayOfWeek() runs from Monday 1 to Sunday 7, so a Wednesday (3) goes back 2 days and a Monday
    // 0.
    return QDateTime(local.addDays(-(local.dayOfWeek() - 1)), QTime(0, 0));
}

QString capitalize(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}
