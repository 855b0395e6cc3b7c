/*
 * Writes dates and times as Russian text by walking a pattern from left to right. formatParts
 * copies quoted text and plain characters and passes each run of one pattern letter to field(),
 * which answers with a padded number or a name that pick() takes from the tables. The ready-made
 * forms at the end are mostly fixed patterns given to format(). The tables are constant and
 * nothing is kept between calls, so the system locale does not affect the result.
 */
#include "date_format.h"

#include "src/extensions.h"

namespace ru_date {

namespace {

// Each table starts with January or Monday at index 0, while callers count from 1; pick() makes
// the shift.
const char16_t *const genitive[] = {u"января", u"февраля", u"марта", u"апреля", u"мая", u"июня",
                                    u"июля", u"августа", u"сентября", u"октября", u"ноября", u"декабря"};
const char16_t *const standalone[] = {u"январь", u"февраль", u"март", u"апрель", u"май", u"июнь",
                                      u"июль", u"август", u"сентябрь", u"октябрь", u"ноябрь", u"декабрь"};
const char16_t *const shortFormat[] = {u"янв.", u"февр.", u"мар.", u"апр.", u"мая", u"июн.",
                                       u"июл.", u"авг.", u"сент.", u"окт.", u"нояб.", u"дек."};
// Differs from the table above in March, May, June and July, which are written in full here:
// "март" against "мар.", "май" against "мая".
const char16_t *const shortStandalone[] = {u"янв.", u"февр.", u"март", u"апр.", u"май", u"июнь",
                                           u"июль", u"авг.", u"сент.", u"окт.", u"нояб.", u"дек."};
const char16_t *const weekdays[] = {u"понедельник", u"вторник", u"среда", u"четверг", u"пятница", u"суббота", u"воскресенье"};
const char16_t *const weekdaysShort[] = {u"пн", u"вт", u"ср", u"чт", u"пт", u"сб", u"вс"};

QString pick(const char16_t *const *table, int index, int count)
{
    // An invalid QDate reports month and weekday 0, which ends here as an empty name instead of a
    // read before the table.
    if (index < 1 || index > count)
        return QString();
    return QString::fromUtf16(table[index - 1]);
}

QString padded(int value, qsizetype width)
{
    // The width is a minimum and nothing is cut off: 5 with width 2 gives "05", 14 with width 1
    // stays "14".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString field(QChar letter, qsizetype n, const QDate &date, const QTime &time)
{
    // n is the length of the letter's run. For months it selects the kind of text: 1 or 2 a
    // number, 3 a short name, 4 or more the full name.
    switch (letter.unicode()) {
    case 'd': return padded(date.day(), n);
    case 'M':
        if (n >= 4) return monthGenitive(date.month());
        if (n == 3) return monthShort(date.month());
        return padded(date.month(), n);
    case 'L':
        if (n >= 4) return monthStandalone(date.month());
        if (n == 3) return monthShortStandalone(date.month());
        return padded(date.month(), n);
    case 'y':
        // Two letters mean the last two digits, so 2005 gives "05"; other lengths print the whole
        // year.
        if (n == 2) return padded(date.year() % 100, 2);
        return padded(date.year(), n);
    case 'E':
        return n >= 4 ? weekdayName(date.dayOfWeek()) : weekdayShort(date.dayOfWeek());
    case 'H': return padded(time.hour(), n);
    case 'm': return padded(time.minute(), n);
    case 's': return padded(time.second(), n);
    default: break;
    }
    return QString(n, letter);
}

QString formatParts(const QDate &date, const QTime &time, const QString &pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // This test must come before the quoted-text loop, which would take the second quote
            // for the end of an empty quotation and print nothing.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            // Quoted text runs to the next lone quote; a doubled quote inside stands for one.
            for (++i; i < pattern.size(); ++i) {
                if (pattern.at(i) != QLatin1Char('\'')) {
                    out += pattern.at(i);
                } else if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                    out += QLatin1Char('\'');
                    ++i;
                } else {
                    // Steps over the closing quote, so the outer loop does not see it as a new
                    // opening. Without a closing quote, the rest of the pattern is copied as text.
                    ++i;
                    break;
                }
            }
            continue;
        }
        // This set has to match the cases in field(): a letter listed only here would be printed
        // back unchanged, and one handled only there would never reach it.
        if (QStringLiteral("dMLyEHms").contains(c)) {
            qsizetype n = 1;
            // The whole run is taken at once, since its length picks the form: "MMMM" is one month
            // name, not four month numbers.
            while (i + n < pattern.size() && pattern.at(i + n) == c)
                ++n;
            out += field(c, n, date, time);
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

QString monthGenitive(int month) { return pick(genitive, month, 12); }
QString monthStandalone(int month) { return pick(standalone, month, 12); }
QString monthShort(int month) { return pick(shortFormat, month, 12); }
QString monthShortStandalone(int month) { return pick(shortStandalone, month, 12); }
QString weekdayName(int dayOfWeek) { return pick(weekdays, dayOfWeek, 7); }
QString weekdayShort(int dayOfWeek) { return pick(weekdaysShort, dayOfWeek, 7); }

QString format(const QDateTime &dateTime, const QString &pattern)
{
    return formatParts(dateTime.date(), dateTime.time(), pattern);
}

QString format(const QDate &date, const QString &pattern)
{
    // A date alone is formatted as midnight, so time letters in the pattern print zeros.
    return formatParts(date, QTime(0, 0), pattern);
}

// For 5 March 2024, d gives "5", MMMM "марта" and y "2024"; the quoted letter and the full stop
// are copied, making "5 марта 2024 г.".
QString yMMMMd(const QDate &date) { return format(date, QStringLiteral("d MMMM y 'г'.")); }
// The locale data puts a narrow no-break space before "г." in this skeleton.
QString yMMMd(const QDate &date) { return format(date, QStringLiteral("d MMM y")) + QStringLiteral("\u202Fг."); }
QString MMMMd(const QDate &date) { return format(date, QStringLiteral("d MMMM")); }
QString MMMd(const QDate &date) { return format(date, QStringLiteral("d MMM")); }
// The tables hold lower-case names, so the caption's first letter is raised afterwards.
QString yMMMM(const QDate &date) { return capitalize(format(date, QStringLiteral("LLLL y 'г'."))); }
// LLLL and not MMMM, because a month without a day number needs "март", not "марта".
QString MMMM(const QDate &date) { return format(date, QStringLiteral("LLLL")); }
QString Hm(const QDateTime &time) { return format(time, QStringLiteral("HH:mm")); }

} // namespace ru_date
