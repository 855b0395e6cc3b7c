/*
 * Answers both session questions by forwarding to the login check and stored profile level.
 */
#include "src/main_with_tabs/session_view.h"

#include "src/classes/classes.h"
#include "src/profile/classes/profile_fetch.h"

namespace session_view {

bool signedIn() { return isLoggedIn(); }

int level() { return profile_fetch::storedLevel(); }

} // namespace session_view
