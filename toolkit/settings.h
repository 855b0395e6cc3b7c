// Build settings with run-time overrides from environment variables of the same name.
#pragma once

#include <QString>

namespace settings {

// The value of a setting: the environment variable `name` when set, else the build default
// (empty for settings that have no build default).
QString value(const char *name);

QString serviceHost();   // VELORA_SERVICE_HOST, "host:port"
QString serviceBase();   // "https://" + serviceHost(), no trailing slash
QString contentHost();   // VELORA_CONTENT_HOST
QString contentBase();   // "https://" + contentHost()
QString serviceKey();    // VELORA_SERVICE_KEY
QString appVersion();    // VELORA_APP_VERSION
QString tileHost();      // VELORA_TILE_HOST
QString extraCaFile();   // VELORA_EXTRA_CA: PEM file trusted besides the system's CAs
QString videoShortLink(); // VELORA_VIDEO_SHORT_LINK: video platform short link, the id follows
QString ytDlpPath();     // VELORA_YT_DLP: the stream extractor program
quint16 battlePort();    // VELORA_BATTLE_PORT: the battle channel on the service host (1349)
// An address setting: one beginning with "/" is taken on the service host.
QString address(const char *name);
QString vkAuthorizeUrl();     // VELORA_VK_AUTHORIZE_URL
QString vkTokenUrl();         // VELORA_VK_TOKEN_URL
QString vkClientId();         // VELORA_VK_CLIENT_ID
QString vkProfileUrl();       // VELORA_VK_PROFILE_URL: public profile pages, the numeric id follows
QString yandexAuthorizeUrl(); // VELORA_YANDEX_AUTHORIZE_URL
QString yandexTokenUrl();     // VELORA_YANDEX_TOKEN_URL
QString yandexClientId();     // VELORA_YANDEX_CLIENT_ID
QString storeDir();      // VELORA_STORE_DIR, else the user's Documents folder
QString downloadsDir();  // VELORA_DOWNLOADS_DIR, else the user's Downloads folder
QString secureDir();     // VELORA_SECURE_DIR, else "secure" in VELORA_STORE_DIR when that is set, else a user-only folder under the app data location
bool forceFileSecureStorage(); // VELORA_SECURE_STORAGE=file skips the system credential store

} // namespace settings
