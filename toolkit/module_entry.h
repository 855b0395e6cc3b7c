// The contract between the host program and the application module it loads.
#pragma once

class QWidget;

// Entry point exported by the module: the host's main window and the arguments after the
// program path. Returns 0 when the application runs, non-zero when start-up failed.
using VeloraModuleEntry = int (*)(QWidget *hostWindow, int argc, char **argv);
// The entry's answer when another program already runs on the same store and was brought forward:
// this start ends quietly, and successfully.
inline constexpr int kVeloraModuleHandedOver = 2;
inline constexpr const char *kVeloraModuleEntrySymbol = "velora_module_main";
