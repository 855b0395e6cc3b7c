/*
 * Reads the stored profile without letting read errors out, and renews it from the service.
 */
#include "src/profile/classes/profile_fetch.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/store_keys.h"
#include "toolkit/key_value_store.h"

namespace profile_fetch {

std::optional<Profile> storedOrNone()
{
    // An exception while reading looks the same to the caller as having no copy.
    try {
        return getProfile();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

int storedLevel()
{
    const std::optional<Profile> profile = storedOrNone();
    // A profile read without permission_level has 0, so -1 stays distinct from it.
    return profile ? int(profile->permissionLevel) : -1;
}

// The storage is captured by reference and must outlive the request.
void refresh(QObject *owner, KeyValueStore &storage, const http::Query &query,
             std::function<void(const Profile &)> onProfile, std::function<void()> onEnd)
{
    DioClient::get(owner)
        ->get(serviceUrl(servicePath({endpoint::profile})), query)
        ->then(
            owner,
            [&storage, onProfile = std::move(onProfile)](const http::Response &response) {
                // Without a profile object this yields an empty one, which lacks the id that
                // fromJson() requires.
                const Profile profile = Profile::fromJson(response.object().value(QLatin1String("profile")).toObject());
                onProfile(profile);
                // Last: writing the profile may rebuild the tabs, and with them the owner.
                storage.write(store_keys::profile, profile.toStoredText());
            },
            [](const ServiceError &) {})
        ->finally(owner, std::move(onEnd));
}

} // namespace profile_fetch
