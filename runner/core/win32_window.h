// The runner's top-level frame window: one child view over its client area, DPI-scaled at
// creation, the user's light or dark title bar, the child kept sized and focused.
#pragma once

#include "runner/core/platform.h"

#include <string>

namespace runner {

inline constexpr char16_t kWindowClassName[] = u"APP_RUNNER_WIN32_WINDOW";
inline constexpr int kIconResource = 101;

// Logical pixels to physical at `dpi`, truncated toward zero.
int scaleForDpi(int value, int dpi);

class Win32Window
{
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window &) = delete;
    Win32Window &operator=(const Win32Window &) = delete;

    // A second call replaces the first window. False when no window could be made or the
    // derived class refused it.
    bool OpenWindow(const std::u16string &title, Point origin, Size size);
    void DestroyWindowAndClass();
    Rect ClientArea();
    void SetChildView(NativeHandle child);
    void SetQuitWhenClosed(bool quitWhenClosed) { m_quitWhenClosed = quitWhenClosed; }
    bool ShowWindowNormal();
    NativeHandle GetHandle() const { return m_window; }

    static MessageResult WindowProcedure(NativeHandle window, const WindowMessage &message);
    // For tests: whether the class is registered now.
    static bool classRegistered();

protected:
    virtual MessageResult HandleWindowMessage(NativeHandle window, const WindowMessage &message);
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

private:
    bool m_quitWhenClosed = false;
    NativeHandle m_window = nullptr;
    NativeHandle m_child = nullptr;
};

// Light or dark title bar after the user's "AppsUseLightTheme"; nothing when it cannot be read.
void ApplySystemTheme(NativeHandle window);

} // namespace runner
