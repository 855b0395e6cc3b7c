// The guest's watched videos: ids under store_keys::watchedVideos in the guest store.
#pragma once

#include <QString>

namespace guest_watched {

// The stored list with `id` added: split at ",", the id appended when no item equals it,
// empty items dropped, sorted by numeric value (an item that is not a number counts as 0),
// joined with ",".
QString withId(const QString &stored, const QString &id);

} // namespace guest_watched
