/*
 * Ties the engine's lifetime to a frame window. Win32Window calls OnWindowCreated once the native
 * window exists; there the factory makes a controller, the plugins register with its engine, and
 * its view becomes the frame's child. From then on a message goes to the controller first and to
 * Win32Window when the controller gives no answer. OnWindowDestroyed drops the controller, and a
 * null m_controller marks the engine as gone.
 */
#include "runner/core/engine_host_window.h"

namespace runner {

EngineHostWindow::EngineHostWindow(const EngineProject &project, ViewControllerFactory makeController)
    : m_project(project), m_makeController(std::move(makeController))
{
}

// The base destructor's call to OnWindowDestroyed no longer reaches this class's override, so the
// release is done here.
EngineHostWindow::~EngineHostWindow()
{
    // The engine goes before the frame does.
    m_controller.reset();
}

bool EngineHostWindow::OnWindowCreated()
{
    if (!Win32Window::OnWindowCreated())
        return false;
    const Rect frame = ClientArea();
    m_controller.reset();
    m_controller = m_makeController ? m_makeController(frame.width(), frame.height(), m_project) : nullptr;
    if (!m_controller || !m_controller->engine() || !m_controller->view())
        return false;
    RegisterAllPlugins(m_controller->engine());
    SetChildView(m_controller->view());
    // Shown at once, without waiting for the engine's first frame.
    ShowWindowNormal();
    m_controller->forceRedraw();
    return true;
}

void EngineHostWindow::OnWindowDestroyed()
{
    if (m_controller) {
        // Moved out first, so a message that arrives while the engine shuts down finds
        // m_controller null and goes straight to the base class.
        auto controller = std::move(m_controller);
        m_controller = nullptr;
        controller.reset(); // the engine shuts down here
    }
    Win32Window::OnWindowDestroyed();
}

MessageResult EngineHostWindow::HandleWindowMessage(NativeHandle window, const WindowMessage &message)
{
    if (m_controller) {
        if (const std::optional<MessageResult> result = m_controller->handleTopLevelMessage(window, message))
            return *result;
    }
    if (message.kind == MessageKind::FontChange && m_controller && m_controller->engine())
        m_controller->engine()->reloadSystemFonts();
    return Win32Window::HandleWindowMessage(window, message);
}

namespace {

// Every plugin's native part is our own on this machine (the module's toolkit layers and the
// frame): registering records it in the engine's registry.
void registerNamed(PluginRegistrar *registrar, const char *name)
{
    if (registrar)
        registrar->registerPlugin(name);
}

} // namespace

const std::vector<const char *> &pluginNames()
{
    static const std::vector<const char *> names{
        "DesktopUpdaterPlugin", "FileSelectorPlugin", "PushCorePlugin",  "WebViewPlugin",       "SecureStoragePlugin",
        "MapsLauncherPlugin",   "UrlLauncherPlugin",  "WindowSizePlugin", "WindowToFrontPlugin",
    };
    return names;
}

void RegisterAllPlugins(Engine *engine)
{
    for (const char *name : pluginNames()) {
        // A null engine gives a null registrar, which registerNamed skips. With registrars at
        // hand, eight of the nine names reach registerPlugin, since PushCorePlugin's own function
        // has an empty body.
        PluginRegistrar *registrar = engine ? engine->registrarForPlugin(name) : nullptr;
        if (std::string(name) == "PushCorePlugin")
            PushCorePluginRegisterWithRegistrar(registrar);
        else
            registerNamed(registrar, name);
    }
}

} // namespace runner

extern "C" void PushCorePluginRegisterWithRegistrar(runner::PluginRegistrar *) {}
