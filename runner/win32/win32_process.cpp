// Console, COM and the message loop on Windows, and the command line as UTF-8.
#include "runner/core/runner_main.h"
#include "runner/win32/win32_process.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <shellapi.h>

namespace runner {

// Converts in two passes, first for the size and then for the bytes. Null, empty and malformed
// text all give an empty string.
std::string WideToUtf8(const wchar_t *text)
{
    if (!text)
        return std::string();
    // The length -1 counts the terminating zero, which is taken off again: six Cyrillic letters
    // give 13 - 1 = 12. A failure gives 0 - 1 = -1, caught below.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr) - 1;
    if (size <= 0)
        return std::string();
    std::string out(size, '\0');
    // The explicit length leaves the terminator out, so exactly size bytes are written.
    const int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, int(std::wcslen(text)), out.data(),
                                            size, nullptr, nullptr);
    if (written == 0)
        return std::string();
    return out;
}

std::vector<std::string> CollectCommandLineArguments(const wchar_t *commandLine)
{
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(commandLine ? commandLine : GetCommandLineW(), &count);
    std::vector<std::string> out;
    if (!argv)
        return out;
    // Starts at 1 because entry 0 is the program path. An argument that cannot be converted stays
    // in place as an empty string.
    for (int i = 1; i < count; ++i)
        out.push_back(WideToUtf8(argv[i]));
    // The pointers and their texts are one block, freed by one call.
    LocalFree(argv);
    return out;
}

namespace {

class Win32Console : public Console
{
public:
    // Fails when the parent process has no console.
    bool attachToParent() override { return AttachConsole(ATTACH_PARENT_PROCESS) != 0; }
    bool debuggerPresent() override { return IsDebuggerPresent() != 0; }
    bool allocate() override { return AllocConsole() != 0; }
    bool reopenStdout() override
    {
        FILE *unused = nullptr;
        return freopen_s(&unused, "CONOUT$", "w", stdout) == 0;
    }
    bool reopenStderr() override
    {
        FILE *unused = nullptr;
        return freopen_s(&unused, "CONOUT$", "w", stderr) == 0;
    }
    void duplicateStdoutOnto(int descriptor) override { _dup2(_fileno(stdout), descriptor); }
    void resynchronise() override { std::ios::sync_with_stdio(); } // the engine's streams: not built here
};

class Win32ProcessServices : public ProcessServices
{
public:
    Console &console() override { return m_console; }
    void comInitialize() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    // Has to be paired with a successful comInitialize on the same thread.
    void comUninitialize() override { CoUninitialize(); }
    int runMessageLoop() override
    {
        MSG message;
        // GetMessageW gives 0 for WM_QUIT, which ends the loop.
        while (GetMessageW(&message, nullptr, 0, 0)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // The quit message carries the exit code given to PostQuitMessage.
        return int(message.wParam);
    }

private:
    Win32Console m_console;
};

} // namespace

ProcessServices *nativeProcessServices()
{
    static Win32ProcessServices services;
    return &services;
}

} // namespace runner
