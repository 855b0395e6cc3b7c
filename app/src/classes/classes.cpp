/*
 * Shared helpers for Russian counts, relative dates, short names, number-aware ordering and
 * recolouring pictures, together with typed access to the session data in the default key-value
 * store. getDateDifference builds its text with declOfNum, and naturalCompare leaves differing
 * numbers to compareRuns. The profile and school accessors read through stored() and decode on
 * each call, keeping no copy. updateNotify writes to that same store, so an entry named "profile"
 * or "school" changes what they return next.
 */
#include "classes.h"

#include "src/classes/store_keys.h"

#include "toolkit/clock.h"
#include "toolkit/key_value_store.h"

#include <cmath>

QString declOfNum(qint64 number, const QStringList &forms, bool withNumber)
{
    const qint64 r100 = ((number % 100) + 100) % 100;
    const qint64 r10 = ((number % 10) + 10) % 10;
    int index = 2;
    // Remainders 5 to 19 take the third form whatever their last digit; the rest go by that digit.
    // So 11 and 112 give index 2, 21 gives index 0 and 34 gives index 1. Digits 5 to 9 share the
    // last table slot.
    if (r100 < 5 || r100 > 19) {
        static constexpr int byLastDigit[] = {2, 0, 1, 1, 1, 2};
        index = byLastDigit[r10 < 5 ? r10 : 5];
    }
    // value() yields an empty string when the list has fewer than three forms, where at() would be
    // out of range.
    const QString form = forms.value(index);
    if (!withNumber)
        return form;
    // The magnitude of the smallest qint64 does not fit in qint64.
    const quint64 magnitude = number < 0 ? quint64(0) - quint64(number) : quint64(number);
    return QString::number(magnitude) + QLatin1Char(' ') + form;
}

QString getDateDifference(const QDateTime &date)
{
    // The clock is read once, so the direction and the distance come from the same moment.
    // Swapping the ends for a future date keeps ms from being negative.
    const QDateTime now = Clock::now();
    const bool future = date > now;
    const qint64 ms = future ? now.msecsTo(date) : date.msecsTo(now);

    QString text;
    // The largest unit that fits at least once is used and the rest is cut off, not rounded: 47
    // hours reads "1 день", 90 minutes "1 час", and less than a minute "0 минут".
    if (const qint64 days = ms / 86'400'000; days >= 1)
        text = declOfNum(days, {QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")}, true);
    else if (const qint64 hours = ms / 3'600'000; hours >= 1)
        text = declOfNum(hours, {QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов")}, true);
    else
        text = declOfNum(ms / 60'000, {QStringLiteral("минуту"), QStringLiteral("минуты"), QStringLiteral("минут")}, true);
    return future ? QStringLiteral("через ") + text : text + QStringLiteral(" назад");
}

QString getShortName(const QString &fullName)
{
    // Only the second and third parts can add an initial. An empty part, such as a trailing space
    // leaves, is skipped so that no lone dot appears; an empty name gives an empty string.
    const QStringList parts = fullName.split(QLatin1Char(' '));
    QString out = parts.value(0);
    for (int i = 1; i <= 2 && i < parts.size(); ++i) {
        if (parts.at(i).isEmpty())
            continue;
        out += QLatin1Char(' ') + parts.at(i).left(1) + QLatin1Char('.');
    }
    return out;
}

namespace {

// Only ASCII digits count, unlike QChar::isDigit. compareRuns relies on this when it strips '0'
// and orders digits by their code.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Compares the digit runs around position `at` of both texts by value; equal values with a
// different writing (leading zeros) put the shorter writing first.
int compareRuns(const QString &a, const QString &b, qsizetype at)
{
    // The first difference may lie inside a number, so the run is widened to the left: for "a15"
    // and "a123" the texts differ at index 2, but the values to compare are 15 and 123.
    qsizetype start = at;
    while (start > 0 && isDigit(a.at(start - 1)))
        --start; // the texts agree before `at`, so the run starts at the same place in both
    qsizetype endA = at, endB = at;
    while (endA < a.size() && isDigit(a.at(endA)))
        ++endA;
    while (endB < b.size() && isDigit(b.at(endB)))
        ++endB;
    QStringView runA = QStringView(a).mid(start, endA - start);
    QStringView runB = QStringView(b).mid(start, endB - start);
    // The last digit is kept even when it is zero, so "000" becomes "0" and not an empty run.
    auto significant = [](QStringView run) {
        qsizetype i = 0;
        while (i + 1 < run.size() && run.at(i) == QLatin1Char('0'))
            ++i;
        return run.mid(i);
    };
    const QStringView sigA = significant(runA), sigB = significant(runB);
    // Without leading zeros the longer run is the larger number, and runs of equal length order
    // digit by digit. Nothing is converted to an integer, so numbers of any length compare without
    // overflow.
    if (sigA.size() != sigB.size())
        return sigA.size() < sigB.size() ? -1 : 1;
    if (const int c = sigA.compare(sigB); c != 0)
        return c < 0 ? -1 : 1;
    if (runA.size() != runB.size())
        return runA.size() < runB.size() ? -1 : 1;
    return 0;
}

} // namespace

int naturalCompare(const QString &a, const QString &b)
{
    // The first differing character settles the result. For "1.2" and "1.10" that is index 2,
    // where both are digits, so runs 2 and 10 are compared and the result is -1. For "10" and "1a"
    // the 0 continues a number, so "10" comes later.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const QChar ca = a.at(i), cb = b.at(i);
        if (ca == cb)
            continue;
        const bool da = isDigit(ca), db = isDigit(cb);
        const bool inRun = i > 0 && isDigit(a.at(i - 1));
        if (da && db)
            return compareRuns(a, b, i);
        // A digit that continues a number makes that number the longer one.
        if (da && inRun)
            return 1;
        if (db && inRun)
            return -1;
        // Plain code unit order: case matters and the locale plays no part, so "B" comes before
        // "a".
        return ca.unicode() < cb.unicode() ? -1 : 1;
    }
    // No difference was found in the common part, so one text begins with the other and the
    // shorter goes first.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QColor ColorFilter::apply(const QColor &color) const
{
    // The constant 1 is scaled to 255 like the channels, so a fifth-column entry of 0.5 adds 127.5
    // to its row.
    const double in[5] = {double(color.red()), double(color.green()), double(color.blue()), double(color.alpha()), 255.0};
    int out[4];
    for (int row = 0; row < 4; ++row) {
        double v = 0;
        for (int col = 0; col < 5; ++col)
            v += matrix[row * 5 + col] * in[col];
        // Rounding comes first, then the clamp, since a matrix may push a sum below 0 or above
        // 255, which QColor does not accept.
        out[row] = std::clamp(int(std::lround(v)), 0, 255);
    }
    return QColor(out[0], out[1], out[2], out[3]);
}

QImage ColorFilter::apply(const QImage &image) const
{
    // ARGB32 gives one QRgb per pixel with colours not multiplied by alpha, which both the cast
    // below and the matrix need. The work is done on this copy, and a null image has no rows to
    // visit.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            line[x] = apply(QColor::fromRgba(line[x])).rgba();
    }
    return out;
}

const ColorFilter &greyscale()
{
    // The three weights add up to 1, so white stays 255 and greys keep their level. Pure red gives
    // 0.2126 * 255 = 54.2, thus 54 in all three channels.
    static const ColorFilter filter{{
        0.2126, 0.7152, 0.0722, 0, 0,
        0.2126, 0.7152, 0.0722, 0, 0,
        0.2126, 0.7152, 0.0722, 0, 0,
        0, 0, 0, 1, 0,
    }};
    return filter;
}

namespace {
KeyValueStore &defaultStore() { return KeyValueStore::get(store_keys::defaultStore); }

// Absent and null both mean nothing is stored.
std::optional<QJsonValue> stored(const QString &key)
{
    const QJsonValue value = defaultStore().read(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}
} // namespace

bool isLoggedIn()
{
    // Only the presence of the key counts; the token's value is not looked at.
    return defaultStore().contains(store_keys::token);
}

std::optional<Profile> getProfile()
{
    const auto value = stored(QStringLiteral("profile"));
    if (!value)
        return std::nullopt;
    const QJsonObject json = jsonkit::objectFromText(*value, QStringLiteral("profile"));
    return jsonkit::nested<Profile>(QStringLiteral("profile"), [&] { return Profile::fromJson(json); });
}

int getProfileLevel()
{
    // A stored profile that does not decode is not taken for a guest: the exception from
    // getProfile passes through to the caller.
    const auto profile = getProfile();
    return profile ? int(profile->permissionLevel) : -1;
}

std::optional<DrivingSchool> getSchool()
{
    const auto value = stored(QStringLiteral("school"));
    if (!value)
        return std::nullopt;
    const QJsonObject json = jsonkit::objectFromText(*value, QStringLiteral("school"));
    return jsonkit::nested<DrivingSchool>(QStringLiteral("school"), [&] { return DrivingSchool::fromJson(json); });
}

void updateNotify(const QJsonValue &notify)
{
    if (!notify.isObject())
        throw FormatException(QStringLiteral("notify"), QStringLiteral("expected an object"));
    const QJsonObject object = notify.toObject();
    KeyValueStore &store = defaultStore();
    for (auto it = object.begin(); it != object.end(); ++it)
        store.write(it.key(), it.value());
}
