// The process services on this machine: the streams are inherited, so there is no console to
// attach or make; there is no COM; the message loop is Qt's event loop.
#include "runner/core/runner_main.h"

#include <QCoreApplication>

namespace runner {

namespace {

class InheritedConsole : public Console
{
public:
    bool attachToParent() override { return true; } // stdout and stderr are the parent's already
    bool debuggerPresent() override { return false; }
    bool allocate() override { return false; }
    bool reopenStdout() override { return true; }
    bool reopenStderr() override { return true; }
    void duplicateStdoutOnto(int) override {}
    void resynchronise() override {}
};

class QtProcessServices : public ProcessServices
{
public:
    Console &console() override { return m_console; }
    void comInitialize() override {}
    void comUninitialize() override {}
    int runMessageLoop() override { return QCoreApplication::exec(); }

private:
    InheritedConsole m_console;
};

} // namespace

ProcessServices *nativeProcessServices()
{
    static QtProcessServices services;
    return &services;
}

} // namespace runner
