#include "runner/core/platform.h"

namespace runner {

Platform *nativePlatform(); // the side this build was made for

namespace {
Platform *g_platform = nullptr;
}

Platform &platform() { return g_platform ? *g_platform : *nativePlatform(); }
void setPlatform(Platform *layer) { g_platform = layer; }

} // namespace runner
