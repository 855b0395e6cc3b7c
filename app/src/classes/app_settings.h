// The application's build settings, beside the toolkit's (toolkit/settings.h): each a CMake
// cache variable that an environment variable of the same name overrides at run time.
#pragma once

#include "toolkit/settings.h"

#include <QString>

namespace settings {

QString serviceHost();   // VELORA_SERVICE_HOST, "host:port"
QString serviceBase();   // "https://" + serviceHost(), no trailing slash
QString contentHost();   // VELORA_CONTENT_HOST
QString contentBase();   // "https://" + contentHost()
QString serviceKey();    // VELORA_SERVICE_KEY
quint16 battlePort();    // VELORA_BATTLE_PORT: the battle channel on the service host (1349)
QString vkAuthorizeUrl();     // VELORA_VK_AUTHORIZE_URL
QString vkTokenUrl();         // VELORA_VK_TOKEN_URL
QString vkClientId();         // VELORA_VK_CLIENT_ID
QString vkProfileUrl();       // VELORA_VK_PROFILE_URL: public profile pages, the numeric id follows
QString yandexAuthorizeUrl(); // VELORA_YANDEX_AUTHORIZE_URL
QString yandexTokenUrl();     // VELORA_YANDEX_TOKEN_URL
QString yandexClientId();     // VELORA_YANDEX_CLIENT_ID
QString downloadsDir();  // VELORA_DOWNLOADS_DIR, else the user's Downloads folder
// The sign-in flow reads its VK and Yandex providers from the settings above (an address
// beginning with "/" is taken on the service host).
void useSignInProviders();

} // namespace settings
