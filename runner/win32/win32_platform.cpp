// The platform layer on Win32: the calls the window classes name, one to one.
#include "runner/core/platform.h"

#include <windows.h>

#include <dwmapi.h>
#include <map>

namespace runner {

namespace {

// Filled on WM_NCCREATE and emptied on WM_NCDESTROY. It is shared by all window classes, since
// they all use the same trampoline.
std::map<HWND, WindowProcedure> &procedures()
{
    static std::map<HWND, WindowProcedure> map;
    return map;
}
WindowProcedure g_creating = nullptr; // the class procedure of the window being created

// The pointer belongs to the given string and is good only while that string lives unchanged.
const wchar_t *wide(const std::u16string &text) { return reinterpret_cast<const wchar_t *>(text.c_str()); }

// The raw code and parameters are kept beside the translated kind, because defaultProcedure passes
// them back to Windows. A message without a case here keeps the default kind.
WindowMessage translate(UINT code, WPARAM wparam, LPARAM lparam)
{
    WindowMessage message;
    message.code = code;
    message.wparam = wparam;
    message.lparam = lparam;
    switch (code) {
    case WM_NCCREATE:
        message.kind = MessageKind::NcCreate;
        // For this message lparam points to the creation structure, which carries the last
        // argument of CreateWindowExW.
        message.createParam = reinterpret_cast<CREATESTRUCTW *>(lparam)->lpCreateParams;
        break;
    case WM_DESTROY:
        message.kind = MessageKind::Destroy;
        break;
    case WM_DPICHANGED: {
        const RECT *r = reinterpret_cast<const RECT *>(lparam);
        message.kind = MessageKind::DpiChanged;
        // Windows lends the rectangle for the length of the message only, so its values are
        // copied.
        message.suggested = {r->left, r->top, r->right, r->bottom};
        break;
    }
    case WM_SIZE:
        message.kind = MessageKind::Size;
        break;
    case WM_ACTIVATE:
        message.kind = MessageKind::Activate;
        break;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        message.kind = MessageKind::ColorizationChanged;
        break;
    case WM_FONTCHANGE:
        message.kind = MessageKind::FontChange;
        break;
    default:
        break;
    }
    return message;
}

// The one entry point that Windows calls for all registered classes. It finds the window's
// procedure, passes on the translated message and returns the answer.
LRESULT CALLBACK trampoline(HWND window, UINT code, WPARAM wparam, LPARAM lparam)
{
    WindowProcedure procedure = nullptr;
    // A new window is not in the map yet, so its procedure comes from g_creating. Any message
    // before this one, such as WM_GETMINMAXINFO, finds no entry and gets the default handling.
    if (code == WM_NCCREATE) {
        procedure = g_creating;
        procedures()[window] = procedure;
    } else if (auto found = procedures().find(window); found != procedures().end()) {
        procedure = found->second;
    }
    if (!procedure)
        return DefWindowProcW(window, code, wparam, lparam);
    const MessageResult result = procedure(window, translate(code, wparam, lparam));
    // This is the last message a window gets. The entry goes only after the procedure has seen it,
    // and it has to go because Windows can reuse the handle value.
    if (code == WM_NCDESTROY)
        procedures().erase(window);
    return result;
}

class Win32Platform : public Platform
{
public:
    bool registerWindowClass(const WindowClass &windowClass) override
    {
        // Windows knows only the trampoline, so the real procedure is remembered here for
        // createWindow.
        m_procedures[windowClass.name] = windowClass.procedure;
        WNDCLASSW description{};
        // A change of width or height redraws the whole client area.
        description.style = CS_HREDRAW | CS_VREDRAW;
        description.lpfnWndProc = trampoline;
        description.hInstance = GetModuleHandleW(nullptr);
        description.hIcon = LoadIconW(description.hInstance, MAKEINTRESOURCEW(windowClass.iconResource));
        description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        description.lpszClassName = wide(windowClass.name);
        // RegisterClassW gives 0 on failure, for example when the name is already taken.
        return RegisterClassW(&description) != 0;
    }
    void unregisterWindowClass(const std::u16string &name) override
    {
        // Windows refuses this while a window of the class exists, so the windows have to go
        // first.
        UnregisterClassW(wide(name), nullptr);
        m_procedures.erase(name);
    }
    int monitorDpiFromPoint(Point point) override
    {
        // A point outside all monitors still gets the nearest one.
        HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
        // GetDpiForMonitor lives in shcore.dll from Windows 8.1; older systems answer 96.
        using GetDpiForMonitorFn = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
        if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
            auto query = reinterpret_cast<GetDpiForMonitorFn>(reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
            UINT x = 96, y = 96;
            // query is null where the library lacks the function. It has to be called before
            // FreeLibrary, as the pointer is worthless once the library is unloaded.
            const bool ok = query && query(monitor, 0 /* MDT_EFFECTIVE_DPI */, &x, &y) == S_OK;
            FreeLibrary(shcore);
            if (ok)
                return int(x);
        }
        HDC screen = GetDC(nullptr);
        // The fallback asks the screen's device context for its horizontal pixels per inch; 96 is
        // used only if there is no context.
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
        if (screen)
            ReleaseDC(nullptr, screen);
        return dpi;
    }
    NativeHandle createWindow(const std::u16string &className, const std::u16string &title, Rect frame,
                              void *createParam) override
    {
        const auto found = m_procedures.find(className);
        // Has to be set before CreateWindowExW, which sends WM_NCCREATE before it returns. An
        // unknown class leaves it null.
        g_creating = found == m_procedures.end() ? nullptr : found->second;
        // The style has no WS_VISIBLE, so the window stays hidden until showNormal.
        HWND window = CreateWindowExW(0, wide(className), wide(title), WS_OVERLAPPEDWINDOW, frame.left, frame.top,
                                      frame.width(), frame.height(), nullptr, nullptr, GetModuleHandleW(nullptr),
                                      createParam);
        // Cleared so that a later WM_NCCREATE cannot pick up a stale procedure.
        g_creating = nullptr;
        return window;
    }
    // WM_DESTROY and WM_NCDESTROY are sent inside this call, so the map entry is gone when it
    // returns.
    void destroyWindow(NativeHandle window) override { DestroyWindow(static_cast<HWND>(window)); }
    MessageResult defaultProcedure(NativeHandle window, const WindowMessage &message) override
    {
        // Only the raw fields count here; a change to kind or suggested has no effect.
        return DefWindowProcW(static_cast<HWND>(window), message.code, message.wparam, message.lparam);
    }
    void setUserData(NativeHandle window, void *data) override
    {
        SetWindowLongPtrW(static_cast<HWND>(window), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    }
    void *userData(NativeHandle window) override
    {
        return reinterpret_cast<void *>(GetWindowLongPtrW(static_cast<HWND>(window), GWLP_USERDATA));
    }
    void enableNonClientDpiScaling(NativeHandle window) override
    {
        HMODULE user32 = LoadLibraryA("User32.dll");
        if (!user32)
            return;
        using EnableFn = BOOL(WINAPI *)(HWND);
        // Older systems lack this function, and then nothing happens.
        if (auto enable = reinterpret_cast<EnableFn>(reinterpret_cast<void *>(GetProcAddress(user32, "EnableNonClientDpiScaling"))))
            enable(static_cast<HWND>(window));
        // Gives back the reference that LoadLibraryA added.
        FreeLibrary(user32);
    }
    // ShowWindow reports whether the window was visible before, not whether the call worked.
    bool showNormal(NativeHandle window) override { return ShowWindow(static_cast<HWND>(window), SW_SHOWNORMAL) != 0; }
    void setWindowPos(NativeHandle window, Rect frame) override
    {
        // The flags keep the stacking order and the active window as they are.
        SetWindowPos(static_cast<HWND>(window), nullptr, frame.left, frame.top, frame.width(), frame.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void moveWindow(NativeHandle window, Rect area, bool repaint) override
    {
        MoveWindow(static_cast<HWND>(window), area.left, area.top, area.width(), area.height(), repaint);
    }
    void setParent(NativeHandle child, NativeHandle parent) override
    {
        SetParent(static_cast<HWND>(child), static_cast<HWND>(parent));
    }
    void setFocus(NativeHandle window) override { SetFocus(static_cast<HWND>(window)); }
    Rect clientRect(NativeHandle window) override
    {
        // Zeroed first, so a failed call yields an empty rectangle.
        RECT r{};
        GetClientRect(static_cast<HWND>(window), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    std::optional<std::uint32_t> readAppsUseLightTheme() override
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        // The flag accepts only a DWORD. A value of another type counts as absent, just like a
        // missing one.
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }
    void setDarkTitleBar(NativeHandle window, bool dark) override
    {
        const BOOL value = dark ? TRUE : FALSE;
        // The result is dropped: a system that does not know the attribute returns an error and
        // keeps its usual title bar.
        DwmSetWindowAttribute(static_cast<HWND>(window), 20 /* DWMWA_USE_IMMERSIVE_DARK_MODE */, &value, sizeof(value));
    }
    // Only posts the request; the message loop ends when it gets to it.
    void postQuit(int exitCode) override { PostQuitMessage(exitCode); }

private:
    std::map<std::u16string, WindowProcedure> m_procedures;
};

} // namespace

Platform *nativePlatform()
{
    // Built on the first call and kept until the program ends, so callers must not delete it.
    static Win32Platform layer;
    return &layer;
}

} // namespace runner
