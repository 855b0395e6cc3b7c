// The contract between the host program and the application module it loads.
#pragma once

class QWidget;

// Entry point exported by the module: the host's main window and the arguments after the
// program path. Returns 0 when the application runs, non-zero when start-up failed.
using VeloraModuleEntry = int (*)(QWidget *hostWindow, int argc, char **argv);
inline constexpr const char *kVeloraModuleEntrySymbol = "velora_module_main";
