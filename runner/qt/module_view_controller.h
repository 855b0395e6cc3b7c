// This machine's view controller: the engine is the application module, loaded from the
// program's own folder and run in a view widget that the frame holds as its child.
#pragma once

#include "runner/core/engine_host_window.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLibrary;

namespace runner {

class ModuleEngine : public Engine
{
public:
    PluginRegistrar *registrarForPlugin(const char *name) override;
    void reloadSystemFonts() override;
    // Plugins as they registered, in order: the engine's registry.
    const std::vector<std::string> &registeredPlugins() const { return m_registered; }
    int fontReloads() const { return m_fontReloads; }
    QWidget *view = nullptr;

private:
    class Registrar;
    std::map<std::string, std::unique_ptr<Registrar>> m_registrars;
    std::vector<std::string> m_registered;
    int m_fontReloads = 0;
};

class ModuleViewController : public ViewController
{
public:
    // `programDir`: the folder the module's path is taken against, never the current one.
    ModuleViewController(int width, int height, const EngineProject &project, const QString &programDir);
    ~ModuleViewController() override;

    Engine *engine() override { return m_engine.get(); }
    NativeHandle view() override;
    std::optional<MessageResult> handleTopLevelMessage(NativeHandle window, const WindowMessage &message) override;
    void forceRedraw() override;

    QString error() const { return m_error; }
    // True once a module answered that another program runs on its store: no window, exit 0.
    static bool handedOver() { return s_handedOver; }

private:
    QPointer<QWidget> m_view; // a child of the frame once attached
    std::unique_ptr<QLibrary> m_module;
    std::unique_ptr<ModuleEngine> m_engine;
    std::vector<std::string> m_arguments;
    QString m_error;
    static bool s_handedOver;
};

} // namespace runner
