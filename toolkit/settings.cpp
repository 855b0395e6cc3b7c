/*
 * Reads settings from environment variables, with defaults compiled in through build_config.h.
 * Nothing is cached, so a variable changed at run time shows in the next call. The folder
 * functions add standard system locations as their last resort.
 */
#include "toolkit/settings.h"

#include "build_config.h"

#include <QStandardPaths>
#include <QtGlobal>

namespace settings {

namespace {
const char *buildDefault(const QByteArray &name)
{
    if (name == "VELORA_APP_VERSION") return VELORA_DEFAULT_APP_VERSION;
    if (name == "VELORA_TILE_HOST") return VELORA_DEFAULT_TILE_HOST;
    if (name == "VELORA_EXTRA_CA") return VELORA_DEFAULT_EXTRA_CA;
    if (name == "VELORA_VIDEO_SHORT_LINK") return VELORA_DEFAULT_VIDEO_SHORT_LINK;
    if (name == "VELORA_YT_DLP") return VELORA_DEFAULT_YT_DLP;
    return "";
}
} // namespace

QString value(const char *name) { return value(name, buildDefault(QByteArray(name))); }

QString value(const char *name, const char *fallback)
{
    // A variable set to an empty value still beats the fallback; only an unset one gets the
    // default.
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QString::fromUtf8(fallback);
}

QString appVersion() { return value("VELORA_APP_VERSION"); }
QString tileHost() { return value("VELORA_TILE_HOST"); }
QString extraCaFile() { return value("VELORA_EXTRA_CA"); }
QString videoShortLink() { return value("VELORA_VIDEO_SHORT_LINK"); }
QString ytDlpPath() { return value("VELORA_YT_DLP"); }

QString storeDir()
{
    const QString dir = value("VELORA_STORE_DIR");
    // Unlike in value(), a variable that is set but empty counts as not given here.
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString secureDir()
{
    const QString dir = value("VELORA_SECURE_DIR");
    if (!dir.isEmpty())
        return dir;
    // The tokens of a store folder given by hand stay with it: a fresh one opens signed out.
    const QString store = value("VELORA_STORE_DIR");
    // With VELORA_STORE_DIR=/tmp/a and no VELORA_SECURE_DIR, secrets go to /tmp/a/secure.
    if (!store.isEmpty())
        return store + QStringLiteral("/secure");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
}

bool forceFileSecureStorage()
{
    // The match is exact and case-sensitive: "File" doesn't force file storage.
    return value("VELORA_SECURE_STORAGE") == QLatin1String("file");
}

} // namespace settings
