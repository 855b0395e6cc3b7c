// A stand-in for the application module beside a test copy of the runner: writes the arguments
// its entry receives, one per line as hex (so that "" shows), to $VELORA_TEST_MODULE_LOG, then
// lets the window close.
#include "toolkit/module_entry.h"

#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

extern "C" Q_DECL_EXPORT int velora_module_main(QWidget *host, int argc, char **argv)
{
    if (const char *path = std::getenv("VELORA_TEST_MODULE_LOG")) {
        if (FILE *log = std::fopen(path, "w")) {
            std::fprintf(log, "count %d\n", argc);
            for (int i = 0; i < argc; ++i) {
                std::fputs("arg ", log);
                for (const char *c = argv[i]; *c; ++c)
                    std::fprintf(log, "%02x", static_cast<unsigned char>(*c));
                std::fputs("\n", log);
            }
            std::fclose(log);
        }
    }
    QTimer::singleShot(300, host, [host] { host->window()->close(); });
    return 0;
}
