// Small extensions used by the date controls and the calendar.
#pragma once

#include <QDateTime>
#include <QString>

// The Monday of the date's week at 00:00 local time.
QDateTime mostRecentMonday(const QDateTime &date);

// The text with its first UTF-16 unit upper-cased and the rest unchanged.
QString capitalize(const QString &text);
