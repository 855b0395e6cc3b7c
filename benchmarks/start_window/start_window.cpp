// Starts each program several times on the current X display and reports the medians of the
// time from exec to its first mapped top-level window and of its memory 4 s after the start.
//   start_window [--runs N] [--settle-ms MS] [--fresh DIR [--seed SRC]] PROGRAM... (the first is the
//   yardstick)
// --fresh DIR removes DIR before every run, so each one starts as a first start; --seed SRC then
// copies SRC's contents into DIR (a signed-in user's stores, say).
// --painted X,Y,RRGGBB also times exec to the first frame that shows that colour at that point
// of the screen (the program's content, not its empty first frame).
#include "screen_pixel.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    double mappedMs = -1;
    double paintedMs = -1;
    double rssMb = 0;
    double anonMb = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// VmRSS and RssAnon of a process, in MB.
void readMemory(pid_t pid, Sample &s)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        auto kb = [&](const char *key) { return std::strtod(line.c_str() + std::strlen(key), nullptr) / 1024.0; };
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssMb = kb("VmRSS:");
        else if (line.rfind("RssAnon:", 0) == 0)
            s.anonMb = kb("RssAnon:");
    }
}

// Waits for the first MapNotify on the root window; false on time-out.
bool waitForMap(xcb_connection_t *c, Clock::time_point deadline)
{
    const int fd = xcb_get_file_descriptor(c);
    while (Clock::now() < deadline) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const bool mapped = (e->response_type & ~0x80) == XCB_MAP_NOTIFY
                                && !reinterpret_cast<xcb_map_notify_event_t *>(e)->override_redirect;
            std::free(e);
            if (mapped)
                return true;
        }
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        ::poll(&p, 1, int(std::max<long long>(1, std::min<long long>(left, 100))));
    }
    return false;
}

void drain(xcb_connection_t *c)
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        std::free(e);
}

struct Probe {
    bool on = false;
    int x = 0, y = 0;
    uint32_t rgb = 0;
};

Probe g_probe;
xcb_window_t g_root = 0;

Sample runOnce(xcb_connection_t *c, const char *program, int settleMs, const std::string &fresh, const std::string &seed)
{
    Sample s;
    if (!fresh.empty()) {
        std::filesystem::remove_all(fresh);
        if (!seed.empty())
            std::filesystem::copy(seed, fresh, std::filesystem::copy_options::recursive);
    }
    drain(c);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, static_cast<char *>(nullptr));
        std::fprintf(stderr, "cannot run %s: %s\n", program, std::strerror(errno));
        _exit(127);
    }
    if (waitForMap(c, start + std::chrono::seconds(20)))
        s.mappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (g_probe.on && s.mappedMs >= 0) {
        while (Clock::now() < start + std::chrono::milliseconds(settleMs)) {
            if (near(pixelAt(c, g_root, g_probe.x, g_probe.y), g_probe.rgb)) {
                s.paintedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::this_thread::sleep_until(start + std::chrono::milliseconds(settleMs));
    readMemory(pid, s);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    drain(c);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 5;
    int settleMs = 4000;
    std::string fresh;
    std::string seed;
    std::vector<const char *> programs;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--settle-ms") && i + 1 < argc)
            settleMs = std::max(0, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--painted") && i + 1 < argc) {
            unsigned rgb = 0;
            if (std::sscanf(argv[++i], "%d,%d,%x", &g_probe.x, &g_probe.y, &rgb) == 3) {
                g_probe.on = true;
                g_probe.rgb = rgb;
            }
        } else if (!std::strcmp(argv[i], "--fresh") && i + 1 < argc)
            fresh = argv[++i];
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = argv[++i];
        else
            programs.push_back(argv[i]);
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: start_window [--runs N] [--settle-ms MS] [--fresh DIR [--seed SRC]] PROGRAM...\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "start_window: no X display\n");
        return 2;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    g_root = screen->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    struct Result {
        const char *program;
        double mapped, rss, anon;
        int failed;
        double painted;
        int paintedRuns;
    };
    // Rounds of one run per program, so that a busy moment weighs on every program alike.
    const size_t n = programs.size();
    std::vector<std::vector<double>> mapped(n), painted(n), rss(n), anon(n);
    std::vector<int> failed(n, 0);
    for (int r = 0; r < runs; ++r) {
        for (size_t p = 0; p < n; ++p) {
            const Sample s = runOnce(c, programs[p], settleMs, fresh, seed);
            if (s.mappedMs < 0)
                ++failed[p];
            else
                mapped[p].push_back(s.mappedMs);
            if (s.paintedMs >= 0)
                painted[p].push_back(s.paintedMs);
            rss[p].push_back(s.rssMb);
            anon[p].push_back(s.anonMb);
        }
    }
    std::vector<Result> results;
    for (size_t p = 0; p < n; ++p)
        results.push_back({programs[p], median(mapped[p]), median(rss[p]), median(anon[p]), failed[p], median(painted[p]),
                           int(painted[p].size())});
    const Result &base = results.front();
    std::printf("%-40s %12s %8s %10s %8s %10s\n", "program (medians of runs)", "mapped ms", "x", "RSS MB", "x",
                "RssAnon MB");
    for (const Result &r : results) {
        std::printf("%-40s %12.1f %8.2f %10.1f %8.2f %10.1f%s\n", r.program, r.mapped,
                    base.mapped > 0 ? r.mapped / base.mapped : 0, r.rss, base.rss > 0 ? r.rss / base.rss : 0, r.anon,
                    r.failed ? "  (some runs mapped no window)" : "");
    }
    if (g_probe.on)
        for (const Result &r : results)
            std::printf("%-40s first frame with the colour at (%d, %d): %.1f ms (%d of %d runs)\n", r.program, g_probe.x,
                        g_probe.y, r.painted, r.paintedRuns, runs);
    xcb_disconnect(c);
    return 0;
}
