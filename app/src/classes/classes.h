// Common module: text, date and list helpers, the picture filter and the session accessors.
#pragma once

#include "src/classes/json_kit.h"
#include "src/classes/structures.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

// Russian plural form of `forms` (one, few, many) for `number`; with `withNumber` the absolute
// value and a space come first ("21 день").
QString declOfNum(qint64 number, const QStringList &forms, bool withNumber = true);

// "через 2 часа" for a moment ahead of now, "1 день назад" for one behind (now from Clock).
QString getDateDifference(const QDateTime &date);

// "Иванов И. И." from "Иванов Иван Иванович".
QString getShortName(const QString &fullName);

// Negative, zero or positive; runs of digits compare by their value ("1.2" < "1.10").
int naturalCompare(const QString &a, const QString &b);

// Groups in the order of each key's first appearance; each group keeps the elements' order.
template <typename Key, typename T>
class Grouped
{
public:
    using Entry = std::pair<Key, QList<T>>;

    QList<T> &operator[](const Key &key)
    {
        for (Entry &e : m_entries)
            if (e.first == key)
                return e.second;
        m_entries.emplace_back(key, QList<T>());
        return m_entries.back().second;
    }
    QList<T> value(const Key &key) const
    {
        for (const Entry &e : m_entries)
            if (e.first == key)
                return e.second;
        return {};
    }
    bool contains(const Key &key) const
    {
        for (const Entry &e : m_entries)
            if (e.first == key)
                return true;
        return false;
    }
    QList<Key> keys() const
    {
        QList<Key> out;
        for (const Entry &e : m_entries)
            out.append(e.first);
        return out;
    }
    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

template <typename Container, typename KeyOf>
auto groupBy(const Container &elements, KeyOf keyOf)
{
    using T = std::decay_t<decltype(*std::begin(elements))>;
    using Key = std::decay_t<decltype(keyOf(*std::begin(elements)))>;
    Grouped<Key, T> out;
    for (const auto &element : elements)
        out[keyOf(element)].append(element);
    return out;
}

// A 4 by 5 colour matrix over red, green, blue, alpha and a constant 1 (values 0..255).
struct ColorFilter
{
    std::array<double, 20> matrix{};

    QColor apply(const QColor &color) const;
    QImage apply(const QImage &image) const;
};

// Luminance in grey, alpha kept: greys out unavailable videos and battle pictures.
const ColorFilter &greyscale();

// Session accessors over the default store.
bool isLoggedIn();
// None without a stored "profile"; a stored value that does not decode throws FormatException.
std::optional<Profile> getProfile();
// -1 for a guest, else the stored profile's permission level.
int getProfileLevel();
std::optional<DrivingSchool> getSchool();
// Writes each entry of the service's "notify" object under its own key, unchanged.
// Anything but an object throws FormatException before a write.
void updateNotify(const QJsonValue &notify);
