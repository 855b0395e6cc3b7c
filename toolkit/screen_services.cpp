#include "toolkit/screen_services.h"

namespace screen {

// A desktop window has no orientation, no system bars to hide and no screen lock to hold off
// for a video; the calls stay so that callers read as on every platform.
void setPreferredOrientations(const QList<Orientation> &) {}
void showSystemBars() {}
void setKeepAwake(bool) {}
void vibrate() {}

} // namespace screen
