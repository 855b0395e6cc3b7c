// The runner's main window: a Win32Window whose child is the engine's view, with the native
// plugins registered with the engine, and the toolkit offered every window message first.
#pragma once

#include "runner/core/win32_window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// What the engine loads: relative to the folder of the program.
struct EngineProject {
    std::string assetsPath;
    std::string icuDataPath;
    std::string modulePath;
    std::string entrypoint; // empty: the module's default entry
    std::vector<std::string> arguments;
};

// A plugin's handle on the engine; what a plugin registers stays in the engine object.
class PluginRegistrar
{
public:
    virtual ~PluginRegistrar() = default;
    virtual void registerPlugin(const char *name) = 0;
};

class Engine
{
public:
    virtual ~Engine() = default;
    // nullptr when the engine is not running.
    virtual PluginRegistrar *registrarForPlugin(const char *name) = 0;
    virtual void reloadSystemFonts() = 0;
};

// The UI toolkit's view controller: it owns the engine's view and its share of the engine.
class ViewController
{
public:
    virtual ~ViewController() = default;
    virtual Engine *engine() = 0;
    virtual NativeHandle view() = 0; // the child window, nullptr when there is none
    // The toolkit's answer when it handled the message itself.
    virtual std::optional<MessageResult> handleTopLevelMessage(NativeHandle window, const WindowMessage &message) = 0;
    virtual void forceRedraw() = 0;
};

using ViewControllerFactory =
    std::function<std::unique_ptr<ViewController>(int width, int height, const EngineProject &project)>;

class EngineHostWindow : public Win32Window
{
public:
    EngineHostWindow(const EngineProject &project, ViewControllerFactory makeController);
    ~EngineHostWindow() override;

    ViewController *controller() const { return m_controller.get(); }

protected:
    MessageResult HandleWindowMessage(NativeHandle window, const WindowMessage &message) override;
    bool OnWindowCreated() override;
    void OnWindowDestroyed() override;

private:
    EngineProject m_project;
    ViewControllerFactory m_makeController;
    std::unique_ptr<ViewController> m_controller;
};

// The native plugins, in their fixed order, each registered with the engine's answer for it.
void RegisterAllPlugins(Engine *engine);
// Their names, in that order.
const std::vector<const char *> &pluginNames();

} // namespace runner

// The push core's registration: the program's one exported function; it does nothing here.
#if defined(_WIN32)
#define RUNNER_EXPORT __declspec(dllexport)
#else
#define RUNNER_EXPORT __attribute__((visibility("default")))
#endif
extern "C" RUNNER_EXPORT void PushCorePluginRegisterWithRegistrar(runner::PluginRegistrar *registrar);
