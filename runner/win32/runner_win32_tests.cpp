// The runner's window classes over the real Win32 layer, run under wine: the registry read, a real
// window with a stub view, the class's lifetime, the quit on destroy, and the program's resources.
#include "runner/core/engine_host_window.h"
#include "runner/core/runner_main.h"
#include "runner/win32/win32_process.h"

#include "expected_key.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace runner;

namespace {

int g_failures = 0;

// A failed check is counted and the run goes on, so one run reports every failure it reaches.
void check(bool ok, const char *what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++g_failures;
}

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// The native layer, counting class registrations.
class CountingPlatform : public Platform
{
public:
    // The wrapped layer is borrowed, so it has to outlive this object.
    explicit CountingPlatform(Platform *real) : m_real(real) {}
    int registrations = 0;
    bool registerWindowClass(const WindowClass &c) override
    {
        // Counted before forwarding, so a registration that Windows refuses would show up in the
        // number too.
        ++registrations;
        return m_real->registerWindowClass(c);
    }
    void unregisterWindowClass(const std::u16string &n) override { m_real->unregisterWindowClass(n); }
    int monitorDpiFromPoint(Point p) override { return m_real->monitorDpiFromPoint(p); }
    NativeHandle createWindow(const std::u16string &c, const std::u16string &t, Rect f, void *p) override
    {
        return m_real->createWindow(c, t, f, p);
    }
    void destroyWindow(NativeHandle w) override { m_real->destroyWindow(w); }
    MessageResult defaultProcedure(NativeHandle w, const WindowMessage &m) override { return m_real->defaultProcedure(w, m); }
    void setUserData(NativeHandle w, void *d) override { m_real->setUserData(w, d); }
    void *userData(NativeHandle w) override { return m_real->userData(w); }
    void enableNonClientDpiScaling(NativeHandle w) override { m_real->enableNonClientDpiScaling(w); }
    bool showNormal(NativeHandle w) override { return m_real->showNormal(w); }
    void setWindowPos(NativeHandle w, Rect f) override { m_real->setWindowPos(w, f); }
    void moveWindow(NativeHandle w, Rect a, bool r) override { m_real->moveWindow(w, a, r); }
    void setParent(NativeHandle c, NativeHandle p) override { m_real->setParent(c, p); }
    void setFocus(NativeHandle w) override { m_real->setFocus(w); }
    Rect clientRect(NativeHandle w) override { return m_real->clientRect(w); }
    std::optional<std::uint32_t> readAppsUseLightTheme() override { return m_real->readAppsUseLightTheme(); }
    void setDarkTitleBar(NativeHandle w, bool d) override { m_real->setDarkTitleBar(w, d); }
    void postQuit(int c) override { m_real->postQuit(c); }

private:
    Platform *m_real;
};

// A frame with a plain child window as its view.
class StubFrame : public Win32Window
{
public:
    // Null until OnWindowCreated has run. Windows destroys the child together with its parent, so
    // nothing here frees it.
    HWND child = nullptr;

protected:
    bool OnWindowCreated() override
    {
        // The 10 by 10 size is only a start: the check in realWindow that the child covers the
        // client area fails if nobody resizes it.
        child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                static_cast<HWND>(GetHandle()), nullptr, GetModuleHandleW(nullptr), nullptr);
        // Returning false reports the failed creation to the base class instead of handing it a
        // null view.
        if (!child)
            return false;
        SetChildView(child);
        return true;
    }
};

bool classExists()
{
    // The structure's first field is its own size, which has to be filled in before the call.
    WNDCLASSEXW info{sizeof(info)};
    // Both character types are 16 bits wide on Windows, so the name can be passed without
    // conversion.
    return GetClassInfoExW(GetModuleHandleW(nullptr), reinterpret_cast<const wchar_t *>(kWindowClassName), &info) != 0;
}

// Writes the setting for the current user, reads it back through the layer and finally deletes it.
// The value is gone after the run, whatever it held before.
void registryRead()
{
    Platform &layer = platform();
    // 0 matters as much as 1: a stored 0 has to come back as a value and not be mistaken for an
    // absent setting.
    for (DWORD value : {DWORD(0), DWORD(1)}) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", REG_DWORD, &value, sizeof(value));
        const auto read = layer.readAppsUseLightTheme();
        check(read && *read == value, value ? "AppsUseLightTheme 1 reads 1" : "AppsUseLightTheme 0 reads 0");
    }
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme");
    // An empty optional is the expected answer here, not a 0.
    check(!layer.readAppsUseLightTheme(), "a removed AppsUseLightTheme reads as absent");
}

// Each window object lives in an inner block, so its destructor runs while the counting layer is
// still installed and the checks after the block see its effects.
void realWindow()
{
    // The current layer is fetched before the counting one is installed; the other way round it
    // would forward to itself.
    CountingPlatform counting(&platform());
    setPlatform(&counting);
    {
        Win32Window plain;
        check(plain.OpenWindow(u"Velora", {10, 10}, {1280, 720}), "OpenWindow answers true");
        // Kept as a raw handle so that it can still be asked about after the object has moved on
        // to its second window.
        HWND first = static_cast<HWND>(plain.GetHandle());
        RECT r{};
        GetWindowRect(first, &r);
        const int dpi = platform().monitorDpiFromPoint({10, 10});
        // The next check expects the requested numbers unscaled, which fits a scale of 100
        // percent, that is 96 DPI.
        check(dpi == 96, "the monitor at (10, 10) has 96 DPI here");
        // GetWindowRect measures the outer frame in screen coordinates, so 1280 by 720 includes
        // the title bar and borders.
        check(r.left == 10 && r.top == 10 && r.right - r.left == 1280 && r.bottom - r.top == 720,
              "the window lies at (10, 10), 1280 by 720");
        check(!IsWindowVisible(first), "the window is made hidden");
        wchar_t title[32]{};
        GetWindowTextW(first, title, 32);
        check(std::wcscmp(title, L"Velora") == 0, "the window is titled Velora");
        check(plain.OpenWindow(u"Velora", {10, 10}, {1280, 720}), "a second OpenWindow answers true");
        // IsWindow tests the old handle itself, which shows that the first window was really
        // destroyed and not just forgotten.
        check(!IsWindow(first), "the second OpenWindow destroyed the first window");
        // Both OpenWindow calls went through the counter, so a second registration would make this
        // 2.
        check(counting.registrations == 1, "the class is registered once over two calls");
        check(classExists(), "the class stays registered while the object lives");
    }
    // Asked only after the block has ended, because the object's destructor has to have run.
    check(!classExists(), "the class is unregistered with the last object");

    {
        StubFrame frame;
        check(frame.OpenWindow(u"Velora", {10, 10}, {1280, 720}), "a frame with a child view opens");
        HWND window = static_cast<HWND>(frame.GetHandle());
        // SWP_NOMOVE makes the two zeros meaningless, so only the size changes. 800 by 600 is the
        // outer size; the client area is smaller and is therefore read back below.
        SetWindowPos(window, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        RECT client{}, child{};
        GetClientRect(window, &client);
        GetWindowRect(frame.child, &child);
        // The child's rectangle arrives in screen coordinates. Mapping its two corner points into
        // the parent makes it comparable with the client rectangle, which starts at (0, 0).
        MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT *>(&child), 2);
        check(child.left == 0 && child.top == 0 && child.right == client.right && child.bottom == client.bottom,
              "after a resize the child covers the client area");
        // Has to be set before the window goes, since the quit is posted while it is being
        // destroyed.
        frame.SetQuitWhenClosed(true);
        // Called on Windows directly, so the object can learn of the end only through its window
        // messages.
        DestroyWindow(window);
        MSG message{};
        // The filter lets only the quit through, and removing it keeps it from ending a later
        // message loop on this thread.
        check(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, "destroying the window posts the quit");
        check(frame.GetHandle() == nullptr, "the destroyed window's handle is cleared");
    }
    // Takes the counting layer out before it goes out of scope at the end of this function.
    setPlatform(nullptr);
}

void resources()
{
    HMODULE self = GetModuleHandleW(nullptr);
    check(FindResourceW(self, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr, "icon 101 is in the program");
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    DWORD ignored = 0;
    // A size of 0 means there is no version block. Each later lookup starts with this size, so
    // none of them then touches the empty buffer.
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    std::vector<char> block(size);
    bool found = size && GetFileVersionInfoW(path, 0, size, block.data());
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The pointer that comes back points into block, so it is good only as long as the vector
    // lives.
    found = found && VerQueryValueW(block.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) && fixed;
    // Each number packs two 16-bit halves: 0x00010003 is 1 and 3, and 0x0005001A is 5 and 26.
    check(found && fixed->dwFileVersionMS == 0x00010003 && fixed->dwFileVersionLS == 0x0005001A,
          "the version block's numbers are 1.3.5.26");
    wchar_t *text = nullptr;
    // The text sits under a language and code page pair, which has to match the one in the
    // resource script exactly.
    found = size && VerQueryValueW(block.data(), L"\\StringFileInfo\\040904e4\\FileVersion", reinterpret_cast<void **>(&text), &length);
    check(found && text && std::wcscmp(text, L"1.3.5+26") == 0, "the version block's text is 1.3.5+26");
    found = size && VerQueryValueW(block.data(), L"\\StringFileInfo\\040904e4\\OriginalFilename", reinterpret_cast<void **>(&text), &length);
    check(found && text && std::wcscmp(text, L"tarnwick_app.exe") == 0, "the file name is tarnwick_app.exe");
    // The name comes first and the type second.
    HRSRC key = FindResourceW(self, L"DSAPUB", L"DSAPEM");
    const DWORD keySize = key ? SizeofResource(self, key) : 0;
    const void *bytes = key ? LockResource(LoadResource(self, key)) : nullptr;
    // The sizes are compared before the bytes, so memcmp reads no further than both blocks reach.
    check(key && keySize == kExpectedKeySize && (keySize == 0 || std::memcmp(bytes, kExpectedKey, keySize) == 0),
          "DSAPUB of type DSAPEM holds the update key's bytes");
}

void commandLine()
{
    check(WideToUtf8(nullptr).empty(), "WideToUtf8 gives \"\" for null");
    check(WideToUtf8(L"").empty(), "WideToUtf8 gives \"\" for \"\"");
    // 0xD800 is the first half of a surrogate pair, and b cannot be the second. The whole result
    // has to be empty, not just the broken part.
    const wchar_t unpaired[] = {L'a', wchar_t(0xD800), L'b', 0};
    check(WideToUtf8(unpaired).empty(), "WideToUtf8 gives \"\" for an unpaired surrogate");
    const std::string cyrillic = WideToUtf8(L"\x041f\x0440\x0438\x0432\x0435\x0442");
    // Six letters of two bytes each make twelve bytes.
    check(cyrillic == "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "Cyrillic text converts to UTF-8");
    wchar_t back[16]{};
    // The length -1 converts the terminating zero as well, so back can be compared as a string.
    MultiByteToWideChar(CP_UTF8, 0, cyrillic.c_str(), -1, back, 16);
    check(std::wcscmp(back, L"\x041f\x0440\x0438\x0432\x0435\x0442") == 0, "and back again");
    // The quotes keep the path with its space together as argument 0, which is left out of the
    // result.
    const auto none = CollectCommandLineArguments(L"\"C:\\Program Files\\tarnwick_app.exe\"");
    check(none.empty(), "CollectCommandLineArguments skips the program path");
    // The empty pair of quotes is an argument of its own. Dropping it would move x to the front
    // and leave one entry instead of two.
    const auto two = CollectCommandLineArguments(L"\"C:\\Program Files\\tarnwick_app.exe\" \"\" x");
    check(two.size() == 2 && two[0].empty() && two[1] == "x", "an empty argument keeps its place before x");
    // With no text given, the process's own command line is read, so this check fails if the tests
    // are started with arguments.
    const auto own = CollectCommandLineArguments();
    check(own.empty(), "this program's own command line has no arguments");
}

// The console decision over a recording fake.
class FakeConsole : public Console
{
public:
    bool parent = false, debugger = false;
    // One string collects the calls, so the comparison covers their order as well as their number.
    std::string calls;
    bool attachToParent() override { calls += "attach "; return parent; }
    // Leaves no trace in calls, so the table does not show whether it was asked.
    bool debuggerPresent() override { return debugger; }
    bool allocate() override { calls += "allocate "; return true; }
    // Stdout fails and stderr succeeds on purpose: the expected calls hold dup1 after the first
    // and no duplicate after the second, so both branches are covered in one row.
    bool reopenStdout() override { calls += "stdout "; return false; }
    bool reopenStderr() override { calls += "stderr "; return true; }
    void duplicateStdoutOnto(int d) override { calls += "dup" + std::to_string(d) + " "; }
    void resynchronise() override { calls += "resync"; }
};

// Runs PrepareConsole once for each row with a fresh fake and compares the whole record of calls.
void consoleTable()
{
    struct Row { bool parent, debugger; const char *calls, *what; };
    const Row rows[] = {
        {true, false, "attach ", "a parent console attaches"},
        {false, true, "attach allocate stdout dup1 stderr resync", "a debugger without one allocates"},
        {false, false, "attach ", "otherwise no console"},
    };
    for (const Row &row : rows) {
        FakeConsole console;
        console.parent = row.parent;
        console.debugger = row.debugger;
        PrepareConsole(console);
        check(console.calls == row.calls, row.what);
    }
}

} // namespace

// The exit status is 1 however many checks failed; the printed line has the number.
int wmain()
{
    registryRead();
    realWindow();
    resources();
    commandLine();
    consoleTable();
    std::printf("%d failed\n", g_failures);
    return g_failures ? 1 : 0;
}
