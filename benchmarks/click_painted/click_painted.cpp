// Times a click in a running program to the frame that answers it, as a person would see it:
// XTest presses the button at a point of the screen, and the screen is read at a probe point until
// its colour changes. Medians of several runs; between runs an optional second click goes back.
//   click_painted [--runs N] [--back X,Y] [--settle-ms MS] [--to RRGGBB] CLICK_X,CLICK_Y PROBE_X,PROBE_Y
// --to waits for that colour at the probe (the new page itself, not the press's own feedback).
#include "../start_window/screen_pixel.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

xcb_connection_t *g_c = nullptr;
xcb_window_t g_root = 0;
xcb_extension_t g_xtest = {"XTEST", 0};

// XTest's FakeInput request (minor opcode 2), built by hand: only libxcb's core is needed.
struct FakeInput {
    uint8_t major = 0;
    uint8_t minor = 2;
    uint16_t length = 9;
    uint8_t type = 0;
    uint8_t detail = 0;
    uint16_t pad0 = 0;
    uint32_t time = 0;
    uint32_t root = 0;
    uint32_t pad1[2] = {};
    int16_t x = 0, y = 0;
    uint32_t pad3 = 0;
    uint16_t pad4 = 0;
    uint8_t pad5 = 0;
    uint8_t device = 0;
};
static_assert(sizeof(FakeInput) == 36);

void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0)
{
    FakeInput req;
    req.type = type;
    req.detail = detail;
    req.root = type == XCB_MOTION_NOTIFY ? g_root : 0;
    req.x = int16_t(x);
    req.y = int16_t(y);
    iovec parts[4] = {};
    parts[2].iov_base = &req;
    parts[2].iov_len = sizeof(req);
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t protocol = {2, &g_xtest, 2, 1};
    const unsigned seq = xcb_send_request(g_c, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    if (xcb_generic_error_t *e = xcb_request_check(g_c, xcb_void_cookie_t{seq})) {
        std::fprintf(stderr, "XTEST FakeInput refused: error %d\n", e->error_code);
        std::free(e);
    }
}

// Moves there and presses; the release follows a hand's press later, and the clock starts with it
// (a tap acts on the release).
Clock::time_point click(int x, int y)
{
    fake(XCB_MOTION_NOTIFY, 0, x, y);
    xcb_flush(g_c);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    fake(XCB_BUTTON_PRESS, 1);
    xcb_flush(g_c);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto released = Clock::now();
    fake(XCB_BUTTON_RELEASE, 1);
    xcb_flush(g_c);
    return released;
}

uint32_t pixelAt(int x, int y) { return ::pixelAt(g_c, g_root, x, y); }

int g_to = -1;

// Milliseconds until the probe's colour leaves `from` (or reaches --to); -1 after `limitMs`.
double waitForChange(int px, int py, uint32_t from, Clock::time_point start, int limitMs, bool toTarget = false)
{
    while (Clock::now() < start + std::chrono::milliseconds(limitMs)) {
        const uint32_t now = pixelAt(px, py);
        if (toTarget && g_to >= 0 ? near(now, uint32_t(g_to)) : !near(now, from))
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1;
}

bool point(const char *text, int &x, int &y) { return std::sscanf(text, "%d,%d", &x, &y) == 2; }

} // namespace

int main(int argc, char **argv)
{
    int runs = 7, settleMs = 700, bx = -1, by = -1, cx = -1, cy = -1, px = -1, py = -1;
    std::vector<const char *> points;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--settle-ms") && i + 1 < argc)
            settleMs = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--to") && i + 1 < argc)
            g_to = int(std::strtoul(argv[++i], nullptr, 16));
        else if (!std::strcmp(argv[i], "--back") && i + 1 < argc)
            point(argv[++i], bx, by);
        else
            points.push_back(argv[i]);
    }
    if (points.size() != 2 || !point(points[0], cx, cy) || !point(points[1], px, py)) {
        std::fprintf(stderr, "usage: click_painted [--runs N] [--back X,Y] [--settle-ms MS] CLICK_X,CLICK_Y PROBE_X,PROBE_Y\n");
        return 2;
    }
    g_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(g_c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    g_root = xcb_setup_roots_iterator(xcb_get_setup(g_c)).data->root;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(g_c, &g_xtest);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "the X server has no XTEST\n");
        return 1;
    }
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        const uint32_t before = pixelAt(px, py);
        const auto start = click(cx, cy);
        const double ms = waitForChange(px, py, before, start, 5000, true);
        std::printf("run %d: %.1f ms\n", r + 1, ms);
        if (ms >= 0)
            times.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        if (bx >= 0) {
            const uint32_t shown = pixelAt(px, py);
            waitForChange(px, py, shown, click(bx, by), 5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        }
    }
    std::sort(times.begin(), times.end());
    if (times.empty()) {
        std::printf("median: none (the probe never changed)\n");
        return 1;
    }
    const size_t n = times.size();
    std::printf("median: %.1f ms of %zu runs (min %.1f, max %.1f)\n",
                n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2, n, times.front(), times.back());
    xcb_disconnect(g_c);
    return 0;
}
