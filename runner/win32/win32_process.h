// The runner's Windows-only start-up pieces: the command line as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace runner {

// A null text and "" give ""; so does text that does not convert (an unpaired surrogate).
std::string WideToUtf8(const wchar_t *text);
// The arguments after the program path, each as UTF-8 (the process's own command line by default).
std::vector<std::string> CollectCommandLineArguments(const wchar_t *commandLine = nullptr);

} // namespace runner
