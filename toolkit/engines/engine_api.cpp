#include "toolkit/engines/engine_api.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibrary>

namespace engines {

void *resolve(const char *module, const char *symbol, QString *error)
{
    // Loaded once and kept: pages and players made by a module live until the process ends.
    static QHash<QString, QLibrary *> loaded;
    // The program's own folder only, never the current one.
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath(QStringLiteral("data/") + QLatin1String(module));
    QLibrary *&library = loaded[path];
    if (!library)
        library = new QLibrary(path);
    if (!library->isLoaded() && !library->load()) {
        if (error)
            *error = library->errorString();
        return nullptr;
    }
    void *function = reinterpret_cast<void *>(library->resolve(symbol));
    if (!function && error)
        *error = library->errorString();
    return function;
}

} // namespace engines
