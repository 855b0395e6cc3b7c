/*
 * Brings the program up in a fixed order and checks its arguments. RunRunner prepares the console,
 * starts the apartment, builds the project, opens the window and runs the message loop, with
 * console, COM and loop reached through processServices(). The window's Destroy message posts the
 * quit that ends the loop. The caller runs ArgumentsAsUtf8 beforehand, which uses IsValidUtf8 to
 * filter what the engine receives.
 */
#include "runner/core/runner_main.h"

namespace runner {

ProcessServices *nativeProcessServices(); // the side this build was made for

namespace {
ProcessServices *g_services = nullptr;
}

ProcessServices &processServices() { return g_services ? *g_services : *nativeProcessServices(); }
void setProcessServices(ProcessServices *services) { g_services = services; }

void AttachDebugConsole(Console &console)
{
    if (!console.allocate())
        return;
    // Standard output is settled before standard error, because the fallback for standard error
    // copies standard output's descriptor.
    if (!console.reopenStdout())
        console.duplicateStdoutOnto(1);
    if (!console.reopenStderr())
        console.duplicateStdoutOnto(2);
    console.resynchronise();
}

void PrepareConsole(Console &console)
{
    if (!console.attachToParent() && console.debuggerPresent())
        AttachDebugConsole(console);
}

ComApartment::ComApartment() { processServices().comInitialize(); } // the result is not examined
void ComApartment::uninitialize() { processServices().comUninitialize(); }

EngineProject MakeEngineProject(std::vector<std::string> arguments)
{
    EngineProject project;
    project.assetsPath = "data/assets";
    project.icuDataPath = "data/icudtl.dat";
    project.modulePath = "data/app.so";
    project.arguments = std::move(arguments);
    return project;
}

int RunRunner(std::vector<std::string> arguments, const ViewControllerFactory &makeController)
{
    ProcessServices &services = processServices();
    PrepareConsole(services.console());
    ComApartment apartment;
    EngineProject project = MakeEngineProject(std::move(arguments));
    EngineHostWindow window(project, makeController);
    if (!window.OpenWindow(u"Velora", kFirstWindowOrigin, kFirstWindowSize))
        return 1; // no loop, and the apartment stays: the window object still goes
    // Set after OpenWindow succeeded, so tearing down a window that failed to open posts no quit.
    window.SetQuitWhenClosed(true);
    services.runMessageLoop();
    apartment.uninitialize();
    return 0;
}

bool IsValidUtf8(const std::string &text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        size_t length = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            // Stray continuation bytes 0x80 to 0xBF land here, as do 0xC0 and 0xC1, which could
            // only start overlong forms, and 0xF5 upwards.
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF do not convert.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::vector<std::string> ArgumentsAsUtf8(int argc, const char *const *argv)
{
    std::vector<std::string> out;
    // Starts at 1 to leave out the program's name; a null entry becomes an empty string, so later
    // arguments keep their positions.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] ? argv[i] : "";
        out.push_back(IsValidUtf8(argument) ? argument : std::string());
    }
    return out;
}

} // namespace runner
