// Window services a phone has and this desktop window does not: kept as calls that do nothing.
#pragma once

#include <QList>

namespace screen {

enum class Orientation { PortraitUp, PortraitDown, LandscapeLeft, LandscapeRight };

void setPreferredOrientations(const QList<Orientation> &orientations);
// Shows the system's top and bottom bars.
void showSystemBars();
void setKeepAwake(bool on);
// One short haptic pulse.
void vibrate();

} // namespace screen
