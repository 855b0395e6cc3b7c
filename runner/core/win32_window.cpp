/*
 * Wraps one native frame window in an object and routes its messages there. OpenWindow creates the
 * window, and during that call NcCreate stores the object as the window's user data, which
 * WindowProcedure later reads to call the virtual HandleWindowMessage. Derived classes join in
 * through OnWindowCreated and OnWindowDestroyed. The window class is shared by all objects: the
 * first OpenWindow registers it, and the last object's destructor unregisters it.
 */
#include "runner/core/win32_window.h"

namespace runner {

namespace {

// Counts Win32Window objects, whether or not their window is open.
int g_liveWindows = 0;

// Made at first use and never released.
struct WindowClassRegistrar {
    bool registered = false;
};
WindowClassRegistrar &registrar()
{
    static auto *instance = new WindowClassRegistrar;
    return *instance;
}

} // namespace

// At 120 dpi the factor is 1.25, so 1280 becomes 1600 and 10 becomes 12.
int scaleForDpi(int value, int dpi) { return static_cast<int>(value * (dpi / 96.0)); }

Win32Window::Win32Window() { ++g_liveWindows; }

Win32Window::~Win32Window()
{
    // Counted down first, so the last object's teardown finds zero and unregisters the class.
    --g_liveWindows;
    DestroyWindowAndClass();
}

bool Win32Window::classRegistered() { return registrar().registered; }

bool Win32Window::OpenWindow(const std::u16string &title, Point origin, Size size)
{
    DestroyWindowAndClass();
    Platform &layer = platform();
    if (!registrar().registered) {
        layer.registerWindowClass({kWindowClassName, kIconResource, &Win32Window::WindowProcedure});
        registrar().registered = true; // whatever the answer: creation then fails
    }
    const int dpi = layer.monitorDpiFromPoint(origin);
    const int x = scaleForDpi(origin.x, dpi);
    const int y = scaleForDpi(origin.y, dpi);
    const Rect frame{x, y, x + scaleForDpi(size.width, dpi), y + scaleForDpi(size.height, dpi)};
    // NcCreate sets m_window inside this call, which is why OnWindowCreated can already use
    // ClientArea.
    NativeHandle window = layer.createWindow(kWindowClassName, title, frame, this);
    if (!window)
        return false;
    ApplySystemTheme(window);
    return OnWindowCreated();
}

MessageResult Win32Window::WindowProcedure(NativeHandle window, const WindowMessage &message)
{
    Platform &layer = platform();
    if (message.kind == MessageKind::NcCreate) {
        auto *self = static_cast<Win32Window *>(message.createParam);
        layer.setUserData(window, self);
        layer.enableNonClientDpiScaling(window);
        if (self)
            self->m_window = window;
        return layer.defaultProcedure(window, message);
    }
    if (auto *self = static_cast<Win32Window *>(layer.userData(window)))
        return self->HandleWindowMessage(window, message);
    return layer.defaultProcedure(window, message);
}

MessageResult Win32Window::HandleWindowMessage(NativeHandle window, const WindowMessage &message)
{
    Platform &layer = platform();
    switch (message.kind) {
    case MessageKind::Destroy:
        // The window is already being destroyed, so the handle is cleared to keep
        // DestroyWindowAndClass from destroying it again; the OnWindowDestroyed hook still runs.
        m_window = nullptr;
        DestroyWindowAndClass();
        if (m_quitWhenClosed)
            layer.postQuit(0);
        return 0;
    case MessageKind::DpiChanged:
        layer.setWindowPos(window, message.suggested);
        return 0;
    case MessageKind::Size:
        if (m_child)
            layer.moveWindow(m_child, ClientArea(), true);
        return 0;
    case MessageKind::Activate:
        if (m_child)
            layer.setFocus(m_child);
        return 0;
    case MessageKind::ColorizationChanged:
        ApplySystemTheme(window);
        return 0;
    default:
        return layer.defaultProcedure(window, message);
    }
}

void Win32Window::DestroyWindowAndClass()
{
    OnWindowDestroyed();
    if (m_window) {
        NativeHandle window = m_window;
        // Cleared before the call because destroyWindow delivers Destroy, which re-enters this
        // function; the nested run then finds no handle. Overrides of OnWindowDestroyed must
        // therefore bear repeated calls.
        m_window = nullptr;
        platform().destroyWindow(window);
    }
    if (g_liveWindows == 0) {
        platform().unregisterWindowClass(kWindowClassName);
        registrar().registered = false;
    }
}

Rect Win32Window::ClientArea() { return m_window ? platform().clientRect(m_window) : Rect{}; }

void Win32Window::SetChildView(NativeHandle child)
{
    m_child = child;
    Platform &layer = platform();
    layer.setParent(child, m_window);
    layer.moveWindow(child, ClientArea(), true);
    layer.setFocus(child);
}

// False also when the window was hidden before, so it does not by itself signal failure.
bool Win32Window::ShowWindowNormal() { return m_window && platform().showNormal(m_window); }

void ApplySystemTheme(NativeHandle window)
{
    const std::optional<std::uint32_t> light = platform().readAppsUseLightTheme();
    if (!light)
        return;
    platform().setDarkTitleBar(window, *light == 0);
}

} // namespace runner
