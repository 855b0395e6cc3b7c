// Russian date and time texts for every pattern the screens use, with our own name tables.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace ru_date {

// Month 1..12. Genitive ("марта") is the form after a day number; stand-alone ("март") the
// form of a caption; the short forms are "мар." and "март".
QString monthGenitive(int month);
QString monthStandalone(int month);
QString monthShort(int month);
QString monthShortStandalone(int month);
// Day of week 1 (Monday) .. 7: "вторник", "вт".
QString weekdayName(int dayOfWeek);
QString weekdayShort(int dayOfWeek);

// Formats by a date pattern: d dd M MM MMM MMMM (genitive), LLL LLLL (stand-alone), y yy yyyy,
// E EEE (short weekday), EEEE (weekday), H HH, m mm, s ss, 'quoted text' and '' for a quote.
// Other characters are copied. The time is taken as given: convert to local time first.
QString format(const QDateTime &dateTime, const QString &pattern);
QString format(const QDate &date, const QString &pattern);

// The locale's skeleton forms.
QString yMMMMd(const QDate &date);   // "5 марта 2024 г."
QString yMMMd(const QDate &date);    // "5 мар. 2024\u202Fг." (narrow no-break space)
QString MMMMd(const QDate &date);    // "5 марта"
QString MMMd(const QDate &date);     // "5 мар."
QString yMMMM(const QDate &date);    // "Март 2024 г." (capitalised caption)
QString MMMM(const QDate &date);     // "март" (a month on its own)
QString Hm(const QDateTime &time);   // "14:30"

} // namespace ru_date
