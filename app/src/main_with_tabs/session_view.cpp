#include "src/main_with_tabs/session_view.h"

#include "src/classes/classes.h"

namespace session_view {

bool signedIn() { return isLoggedIn(); }

int level()
{
    try {
        return getProfileLevel();
    } catch (const FormatException &) {
        return -1;
    }
}

} // namespace session_view
