// Build settings of the toolkit's layers, with run-time overrides from environment variables of
// the same name. The application's own settings (service and content hosts, key, sign-in
// providers) are in app/src/classes/app_settings.h.
#pragma once

#include <QString>

namespace settings {

// The value of a setting: the environment variable `name` when set, else the build default
// (empty for settings that have no build default).
QString value(const char *name);
// The environment variable `name` when set, else `fallback`.
QString value(const char *name, const char *fallback);

QString appVersion();    // VELORA_APP_VERSION
QString tileHost();      // VELORA_TILE_HOST
QString extraCaFile();   // VELORA_EXTRA_CA: PEM file trusted besides the system's CAs
QString videoShortLink(); // VELORA_VIDEO_SHORT_LINK: video platform short link, the id follows
QString ytDlpPath();     // VELORA_YT_DLP: the stream extractor program
QString storeDir();      // VELORA_STORE_DIR, else the user's Documents folder
QString secureDir();     // VELORA_SECURE_DIR, else "secure" in VELORA_STORE_DIR when that is set, else a user-only folder under the app data location
bool forceFileSecureStorage(); // VELORA_SECURE_STORAGE=file skips the system credential store

} // namespace settings
