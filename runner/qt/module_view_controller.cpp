/*
 * Runs the application module as the engine, inside a plain widget. The ModuleViewController
 * constructor loads the library, resolves the entry function and calls it with the view and the
 * arguments; m_engine is made only when the entry returns 0. Otherwise engine() and view() answer
 * null, which makes EngineHostWindow::OnWindowCreated refuse the window. ModuleEngine hands out
 * one registrar per plugin name and collects the names that register.
 */
#include "runner/qt/module_view_controller.h"

#include "toolkit/module_entry.h"

#include <QDir>
#include <QLibrary>
#include <QWidget>
#include <cstdio>

namespace runner {

bool ModuleViewController::s_handedOver = false;

class ModuleEngine::Registrar : public PluginRegistrar
{
public:
    Registrar(ModuleEngine *engine, std::string name) : m_engine(engine), m_name(std::move(name)) {}
    // Records the name this registrar was made for and ignores the argument.
    void registerPlugin(const char *) override { m_engine->m_registered.push_back(m_name); }

private:
    ModuleEngine *m_engine;
    std::string m_name;
};

PluginRegistrar *ModuleEngine::registrarForPlugin(const char *name)
{
    // The map adds an empty slot for a new name, so asking again returns the same registrar, which
    // the engine owns.
    std::unique_ptr<Registrar> &registrar = m_registrars[name];
    if (!registrar)
        registrar = std::make_unique<Registrar>(this, name);
    return registrar.get();
}

void ModuleEngine::reloadSystemFonts()
{
    // Fontconfig follows installed fonts itself; the view draws again with what it finds.
    ++m_fontReloads;
    if (view)
        view->update();
}

ModuleViewController::ModuleViewController(int width, int height, const EngineProject &project, const QString &programDir)
    : m_view(new QWidget)
{
    m_view->setObjectName(QStringLiteral("engineView"));
    m_view->resize(width, height);
    const QString path = QDir(programDir).absoluteFilePath(QString::fromStdString(project.modulePath));
    m_module = std::make_unique<QLibrary>(path);
    if (!m_module->load()) {
        m_error = QStringLiteral("Velora could not load its module %1: %2").arg(path, m_module->errorString());
        std::fprintf(stderr, "%s\n", qPrintable(m_error));
        return;
    }
    const char *symbol = project.entrypoint.empty() ? kVeloraModuleEntrySymbol : project.entrypoint.c_str();
    auto entry = reinterpret_cast<VeloraModuleEntry>(m_module->resolve(symbol));
    if (!entry) {
        m_error = QStringLiteral("Velora module %1 has no entry point").arg(path);
        std::fprintf(stderr, "%s\n", qPrintable(m_error));
        return;
    }
    m_arguments = project.arguments; // the entry may keep the pointers
    std::vector<char *> argv;
    for (std::string &argument : m_arguments)
        argv.push_back(argument.data());
    // The null is not counted: two arguments give a count of 2 and three pointers.
    argv.push_back(nullptr);
    if (const int rc = entry(m_view.data(), int(m_arguments.size()), argv.data()); rc == kVeloraModuleHandedOver) {
        // No engine and no error text here; main reads the flag and exits with 0 instead of
        // RunRunner's 1.
        s_handedOver = true;
        return;
    } else if (rc != 0) {
        m_error = QStringLiteral("Velora module %1 did not start (%2)").arg(path).arg(rc);
        return;
    }
    m_engine = std::make_unique<ModuleEngine>();
    m_engine->view = m_view.data();
}

ModuleViewController::~ModuleViewController()
{
    // The view and what the module put in it go first; the module stays mapped until exit.
    m_engine.reset();
    // The QPointer is null if the frame already deleted the view as its child, and deleting null
    // does nothing.
    delete m_view.data();
}

// The handle is made from a QObject pointer, so it has to be cast back to that type.
NativeHandle ModuleViewController::view() { return m_engine ? static_cast<QObject *>(m_view.data()) : nullptr; }

std::optional<MessageResult> ModuleViewController::handleTopLevelMessage(NativeHandle, const WindowMessage &)
{
    return std::nullopt; // the module's toolkit handles no frame message itself
}

void ModuleViewController::forceRedraw()
{
    if (m_view)
        m_view->update();
}

} // namespace runner
