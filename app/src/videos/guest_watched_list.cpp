/*
 * Adds an id to a comma-separated list and keeps the list in numeric order.
 */
#include "src/videos/guest_watched_list.h"

#include <QStringList>
#include <algorithm>

namespace guest_watched {

QString withId(const QString &stored, const QString &id)
{
    QStringList items = stored.split(QLatin1Char(','));
    if (!items.contains(id))
        items.append(id);
    // An empty stored list splits into one empty item; without this, adding "7" would give ",7".
    items.removeAll(QString());
    const auto value = [](const QString &s) {
        bool ok = false;
        const qint64 n = s.toLongLong(&ok);
        return ok ? n : 0;
    };
    std::stable_sort(items.begin(), items.end(), [&](const QString &a, const QString &b) { return value(a) < value(b); });
    return items.join(QLatin1Char(','));
}

} // namespace guest_watched
