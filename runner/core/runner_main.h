// The runner's main routine in the order of its start-up, over the platform layer and two
// seams of its own (the console, the COM apartment); wWinMain on Windows, main here, call it.
#pragma once

#include "runner/core/engine_host_window.h"

#include <string>
#include <vector>

namespace runner {

// Where the window first opens and its size there (the platform layer fits both to the screen).
inline constexpr Point kFirstWindowOrigin{10, 10};
inline constexpr Size kFirstWindowSize{1280, 720};

// The process's console.
class Console
{
public:
    virtual ~Console() = default;
    virtual bool attachToParent() = 0; // the console the program was started from
    virtual bool debuggerPresent() = 0;
    virtual bool allocate() = 0;
    // Points the C stream at the new console; false when that fails.
    virtual bool reopenStdout() = 0;
    virtual bool reopenStderr() = 0;
    // The fallbacks: duplicate standard output's descriptor onto 1 or 2.
    virtual void duplicateStdoutOnto(int descriptor) = 0;
    // The standard stream objects and the toolkit's own output follow the C streams again.
    virtual void resynchronise() = 0;
};

// A console of its own for the process, its output streams pointed at it.
void AttachDebugConsole(Console &console);
// Started from a console: attach to it; under a debugger without one: a new one; else none.
void PrepareConsole(Console &console);

// The main thread's apartment: initialised when made, uninitialised by `uninitialize()`, which the
// failure path never calls.
class ComApartment
{
public:
    ComApartment();
    void uninitialize();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
};

// The console and the COM calls of a platform (nothing here; the real calls on Windows).
class ProcessServices
{
public:
    virtual ~ProcessServices() = default;
    virtual Console &console() = 0;
    virtual void comInitialize() = 0;
    virtual void comUninitialize() = 0;
    // Runs the message loop until the quit; its exit code.
    virtual int runMessageLoop() = 0;
};
ProcessServices &processServices();
void setProcessServices(ProcessServices *services);

// The engine project from the folder "data" beside the program.
EngineProject MakeEngineProject(std::vector<std::string> arguments);

// The whole start-up; returns the process exit code (0 after a normal close, 1 when the main
// window or the engine cannot be made).
int RunRunner(std::vector<std::string> arguments, const ViewControllerFactory &makeController);

// Each byte string checked as UTF-8; one that is not becomes "" in its place.
std::vector<std::string> ArgumentsAsUtf8(int argc, const char *const *argv);
bool IsValidUtf8(const std::string &text);

} // namespace runner
