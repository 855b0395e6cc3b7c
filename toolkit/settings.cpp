#include "toolkit/settings.h"

#include "build_config.h"

#include <QStandardPaths>
#include <QtGlobal>

namespace settings {

namespace {
const char *buildDefault(const QByteArray &name)
{
    if (name == "VELORA_SERVICE_HOST") return VELORA_DEFAULT_SERVICE_HOST;
    if (name == "VELORA_CONTENT_HOST") return VELORA_DEFAULT_CONTENT_HOST;
    if (name == "VELORA_SERVICE_KEY") return VELORA_DEFAULT_SERVICE_KEY;
    if (name == "VELORA_APP_VERSION") return VELORA_DEFAULT_APP_VERSION;
    if (name == "VELORA_TILE_HOST") return VELORA_DEFAULT_TILE_HOST;
    if (name == "VELORA_EXTRA_CA") return VELORA_DEFAULT_EXTRA_CA;
    if (name == "VELORA_VIDEO_SHORT_LINK") return VELORA_DEFAULT_VIDEO_SHORT_LINK;
    if (name == "VELORA_YT_DLP") return VELORA_DEFAULT_YT_DLP;
    if (name == "VELORA_BATTLE_PORT") return VELORA_DEFAULT_BATTLE_PORT;
    if (name == "VELORA_VK_AUTHORIZE_URL") return VELORA_DEFAULT_VK_AUTHORIZE_URL;
    if (name == "VELORA_VK_TOKEN_URL") return VELORA_DEFAULT_VK_TOKEN_URL;
    if (name == "VELORA_VK_CLIENT_ID") return VELORA_DEFAULT_VK_CLIENT_ID;
    if (name == "VELORA_VK_PROFILE_URL") return VELORA_DEFAULT_VK_PROFILE_URL;
    if (name == "VELORA_YANDEX_AUTHORIZE_URL") return VELORA_DEFAULT_YANDEX_AUTHORIZE_URL;
    if (name == "VELORA_YANDEX_TOKEN_URL") return VELORA_DEFAULT_YANDEX_TOKEN_URL;
    if (name == "VELORA_YANDEX_CLIENT_ID") return VELORA_DEFAULT_YANDEX_CLIENT_ID;
    return "";
}
} // namespace

QString value(const char *name)
{
    if (qEnvironmentVariableIsSet(name))
        return qEnvironmentVariable(name);
    return QString::fromUtf8(buildDefault(QByteArray(name)));
}

QString serviceHost() { return value("VELORA_SERVICE_HOST"); }
QString serviceBase() { return QStringLiteral("https://") + serviceHost(); }
QString contentHost() { return value("VELORA_CONTENT_HOST"); }
QString contentBase() { return QStringLiteral("https://") + contentHost(); }
QString serviceKey() { return value("VELORA_SERVICE_KEY"); }
QString appVersion() { return value("VELORA_APP_VERSION"); }
QString tileHost() { return value("VELORA_TILE_HOST"); }
QString extraCaFile() { return value("VELORA_EXTRA_CA"); }
QString videoShortLink() { return value("VELORA_VIDEO_SHORT_LINK"); }
QString ytDlpPath() { return value("VELORA_YT_DLP"); }

quint16 battlePort()
{
    bool ok = false;
    const uint port = value("VELORA_BATTLE_PORT").toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1349);
}

QString address(const char *name)
{
    const QString text = value(name);
    if (text.startsWith(QLatin1Char('/')))
        return serviceBase() + text;
    return text;
}

QString vkAuthorizeUrl() { return address("VELORA_VK_AUTHORIZE_URL"); }
QString vkTokenUrl() { return address("VELORA_VK_TOKEN_URL"); }
QString vkClientId() { return value("VELORA_VK_CLIENT_ID"); }
QString vkProfileUrl() { return address("VELORA_VK_PROFILE_URL"); }
QString yandexAuthorizeUrl() { return address("VELORA_YANDEX_AUTHORIZE_URL"); }
QString yandexTokenUrl() { return address("VELORA_YANDEX_TOKEN_URL"); }
QString yandexClientId() { return value("VELORA_YANDEX_CLIENT_ID"); }

QString storeDir()
{
    const QString dir = value("VELORA_STORE_DIR");
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString downloadsDir()
{
    const QString dir = value("VELORA_DOWNLOADS_DIR");
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString secureDir()
{
    const QString dir = value("VELORA_SECURE_DIR");
    if (!dir.isEmpty())
        return dir;
    // The tokens of a store folder given by hand stay with it: a fresh one opens signed out.
    const QString store = value("VELORA_STORE_DIR");
    if (!store.isEmpty())
        return store + QStringLiteral("/secure");
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secure");
}

bool forceFileSecureStorage()
{
    return value("VELORA_SECURE_STORAGE") == QLatin1String("file");
}

} // namespace settings
