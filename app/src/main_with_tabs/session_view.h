// The two session inputs of the tab list and the guards, read from the default store.
#pragma once

namespace session_view {

bool signedIn();
// -1 for a guest, and also when the stored profile cannot be read (the guards then act as for a guest).
int level();

} // namespace session_view
