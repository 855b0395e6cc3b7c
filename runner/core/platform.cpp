/*
 * Holds the replaceable Platform pointer behind platform(), and fits a window rectangle into a
 * screen area.
 */
#include "runner/core/platform.h"

#include <algorithm>

namespace runner {

Platform *nativePlatform(); // the side this build was made for

namespace {
Platform *g_platform = nullptr;
}

Platform &platform() { return g_platform ? *g_platform : *nativePlatform(); }
void setPlatform(Platform *layer) { g_platform = layer; }

Rect FitFrameIntoArea(Rect frame, Rect area)
{
    if (area.width() <= 0 || area.height() <= 0 || frame.width() <= 0 || frame.height() <= 0)
        return frame;
    int width = frame.width();
    int height = frame.height();
    if (width > area.width() || height > area.height()) {
        // The smaller ratio keeps the aspect: 1280x720 at 10,10 in a 640x480 area at 0,0 scales by
        // 0.5 to 640x360, then the clamps move left to 0 and keep top at 10.
        const double scale = std::min(double(area.width()) / width, double(area.height()) / height);
        width = std::max(1, int(width * scale));
        height = std::max(1, int(height * scale));
    }
    const int left = std::clamp(frame.left, area.left, area.right - width);
    const int top = std::clamp(frame.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

} // namespace runner
