// The window-system calls the runner's window classes make, as a small layer of our own: the
// Win32 side on Windows, the Qt side on this machine, and a recording fake in tests. Plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace runner {

using NativeHandle = void *; // HWND on Win32, the frame or view widget on Qt
using MessageResult = std::intptr_t;

struct Point {
    int x = 0;
    int y = 0;
};
struct Size {
    int width = 0;
    int height = 0;
};
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect &) const = default;
};

// The messages the window classes act on; the rest is Other and goes to the default handling.
enum class MessageKind {
    Other,
    NcCreate,            // creation parameter in `createParam`
    Destroy,
    DpiChanged,          // the system's suggested rectangle in `suggested`
    Size,
    Activate,
    ColorizationChanged, // the system's theme changed
    FontChange,
};

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    unsigned code = 0; // the platform's own message code
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    Rect suggested;
    void *createParam = nullptr;
};

using WindowProcedure = MessageResult (*)(NativeHandle window, const WindowMessage &message);

struct WindowClass {
    std::u16string name;
    int iconResource = 0;
    WindowProcedure procedure = nullptr;
};

class Platform
{
public:
    virtual ~Platform() = default;

    virtual bool registerWindowClass(const WindowClass &windowClass) = 0;
    virtual void unregisterWindowClass(const std::u16string &name) = 0;
    // DPI of the monitor at `point`, the nearest one when none holds it.
    virtual int monitorDpiFromPoint(Point point) = 0;
    // Creates a hidden top-level window in physical pixels; the procedure sees NcCreate (with
    // `createParam`) before this returns. nullptr on failure.
    virtual NativeHandle createWindow(const std::u16string &className, const std::u16string &title, Rect frame,
                                      void *createParam) = 0;
    // Destroys the window; its procedure sees Destroy first.
    virtual void destroyWindow(NativeHandle window) = 0;
    virtual MessageResult defaultProcedure(NativeHandle window, const WindowMessage &message) = 0;
    virtual void setUserData(NativeHandle window, void *data) = 0;
    virtual void *userData(NativeHandle window) = 0;
    // Per-window scaling of the frame's non-client area, where the system offers it.
    virtual void enableNonClientDpiScaling(NativeHandle window) = 0;

    // True when the window was visible before.
    virtual bool showNormal(NativeHandle window) = 0;
    virtual void setWindowPos(NativeHandle window, Rect frame) = 0;
    virtual void moveWindow(NativeHandle window, Rect area, bool repaint) = 0;
    virtual void setParent(NativeHandle child, NativeHandle parent) = 0;
    virtual void setFocus(NativeHandle window) = 0;
    virtual Rect clientRect(NativeHandle window) = 0;

    // "AppsUseLightTheme" of the user's personalisation; nothing when it cannot be read.
    virtual std::optional<std::uint32_t> readAppsUseLightTheme() = 0;
    virtual void setDarkTitleBar(NativeHandle window, bool dark) = 0;
    virtual void postQuit(int exitCode) = 0;
};

// `frame` as it stands when it fits inside `area`; else shrunk to fit, keeping its aspect, and
// then moved just far enough to lie wholly inside `area`.
Rect FitFrameIntoArea(Rect frame, Rect area);

// The layer in use (the one this build was made for, unless a test installed another).
Platform &platform();
void setPlatform(Platform *layer);

} // namespace runner
