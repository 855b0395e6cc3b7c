// The signed-in user's profile as the profile screens keep it: the stored copy first, then the
// service's answer, which replaces the stored copy.
#pragma once

#include "src/profile/classes/profile.h"
#include "toolkit/http/http_client.h"

#include <functional>
#include <optional>

class KeyValueStore;
class QObject;

namespace profile_fetch {

// The stored copy, or none when it is absent or cannot be read (the service's answer follows).
std::optional<Profile> storedOrNone();
// The stored copy's permission level: -1 for a guest, and for a copy that cannot be read.
int storedLevel();

// Asks the service for the profile, tied to `owner`: an answer is stored and handed to
// `onProfile`; a failure is silent (the screen keeps what it shows); `onEnd` runs either way.
void refresh(QObject *owner, KeyValueStore &storage, const http::Query &query,
             std::function<void(const Profile &)> onProfile, std::function<void()> onEnd);

} // namespace profile_fetch
