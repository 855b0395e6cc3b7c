/*
 * Reads the application's settings by name through value(), passing the compiled-in default, and
 * shapes some of them for use: hosts become https bases, the port is range-checked and a sign-in
 * address may be given relative to the service host. No results are kept here; each function asks
 * value() again on every call.
 */
#include "src/classes/app_settings.h"

#include "app_build_config.h"
#include "toolkit/external_sign_in.h"

#include <QStandardPaths>

namespace settings {

QString serviceHost() { return value("VELORA_SERVICE_HOST", VELORA_DEFAULT_SERVICE_HOST); }
QString serviceBase() { return QStringLiteral("https://") + serviceHost(); }
QString contentHost() { return value("VELORA_CONTENT_HOST", VELORA_DEFAULT_CONTENT_HOST); }
QString contentBase() { return QStringLiteral("https://") + contentHost(); }
QString serviceKey() { return value("VELORA_SERVICE_KEY", VELORA_DEFAULT_SERVICE_KEY); }

quint16 battlePort()
{
    bool ok = false;
    // A text that is not a number clears ok. The range test runs on the wide uint, before the
    // cast: 70000 narrowed first would pass as port 4464, whereas here it gives 1349, as 0 does.
    const uint port = value("VELORA_BATTLE_PORT", VELORA_DEFAULT_BATTLE_PORT).toUInt(&ok);
    return ok && port > 0 && port < 65536 ? quint16(port) : quint16(1349);
}

namespace {
QString address(const char *name, const char *fallback)
{
    const QString text = value(name, fallback);
    // With "/oauth/token" the result is serviceBase() + "/oauth/token", so it follows a changed
    // service host. Other text, an empty one included, is returned as it stands.
    if (text.startsWith(QLatin1Char('/')))
        return serviceBase() + text;
    return text;
}
} // namespace

QString vkAuthorizeUrl() { return address("VELORA_VK_AUTHORIZE_URL", VELORA_DEFAULT_VK_AUTHORIZE_URL); }
QString vkTokenUrl() { return address("VELORA_VK_TOKEN_URL", VELORA_DEFAULT_VK_TOKEN_URL); }
QString vkClientId() { return value("VELORA_VK_CLIENT_ID", VELORA_DEFAULT_VK_CLIENT_ID); }
QString vkProfileUrl() { return address("VELORA_VK_PROFILE_URL", VELORA_DEFAULT_VK_PROFILE_URL); }
QString yandexAuthorizeUrl() { return address("VELORA_YANDEX_AUTHORIZE_URL", VELORA_DEFAULT_YANDEX_AUTHORIZE_URL); }
QString yandexTokenUrl() { return address("VELORA_YANDEX_TOKEN_URL", VELORA_DEFAULT_YANDEX_TOKEN_URL); }
QString yandexClientId() { return value("VELORA_YANDEX_CLIENT_ID", VELORA_DEFAULT_YANDEX_CLIENT_ID); }

QString downloadsDir()
{
    // No default is passed, so an unset variable ends at the system's folder.
    const QString dir = value("VELORA_DOWNLOADS_DIR");
    if (!dir.isEmpty())
        return dir;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

void useSignInProviders()
{
    // Functions are handed over instead of finished Provider values, so the settings are read when
    // a provider is asked for, not at this call.
    OAuthSignIn::setProviders([] { return OAuthSignIn::Provider{vkAuthorizeUrl(), vkTokenUrl(), vkClientId()}; },
                              [] { return OAuthSignIn::Provider{yandexAuthorizeUrl(), yandexTokenUrl(), yandexClientId()}; });
}

} // namespace settings
