// Reading the screen for the X benchmarks: one pixel's colour, and colours that look alike.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

// The colour of one screen pixel, as 0xRRGGBB.
inline uint32_t pixelAt(xcb_connection_t *c, xcb_window_t root, int x, int y)
{
    xcb_get_image_cookie_t cookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u);
    xcb_get_image_reply_t *reply = xcb_get_image_reply(c, cookie, nullptr);
    if (!reply)
        return 0;
    uint32_t value = 0;
    const uint8_t *data = xcb_get_image_data(reply);
    if (xcb_get_image_data_length(reply) >= 4)
        value = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16;
    std::free(reply);
    return value & 0xFFFFFF;
}

// Within 8 per channel.
inline bool near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
            return false;
    return true;
}
