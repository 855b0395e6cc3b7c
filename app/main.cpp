#include "main.h"

#include "src/startup.h"
#include "toolkit/module_entry.h"

#include <cstdio>

// The host checks the exported symbol against this signature.
static_assert(std::is_same_v<decltype(&velora_module_main), VeloraModuleEntry>);

extern "C" int velora_module_main(QWidget *hostWindow, int argc, char **argv)
{
    Q_UNUSED(argc);
    Q_UNUSED(argv); // the application takes no arguments
    if (!startup::claimStore(hostWindow))
        return kVeloraModuleHandedOver;
    QString error;
    if (!startup::run(hostWindow, &error)) {
        std::fprintf(stderr, "Velora could not start: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
