#include "src/main_with_tabs/session_view.h"

#include "toolkit/key_value_store.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace session_view {

bool signedIn() { return KeyValueStore::get(QStringLiteral("default")).contains(QStringLiteral("token")); }

int level()
{
    const QJsonValue stored = KeyValueStore::get(QStringLiteral("default")).read(QStringLiteral("profile"));
    if (!stored.isString())
        return -1;
    const QJsonObject profile = QJsonDocument::fromJson(stored.toString().toUtf8()).object();
    const QJsonValue level = profile.value(QStringLiteral("permission_level"));
    if (level.isUndefined())
        return profile.isEmpty() ? -1 : 0;
    return level.isDouble() ? level.toInt() : -1;
}

} // namespace session_view
