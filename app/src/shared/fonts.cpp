#include "src/shared/fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>
#include <future>
#include <mutex>

static void initFontResources()
{
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(icons);
}

namespace fonts {

namespace {

bool registerAll()
{
    initFontResources();
    bool ok = true;
    const char *files[] = {
        "Montserrat_400Regular", "Montserrat_400Regular_Italic", "Montserrat_500Medium",
        "Montserrat_600SemiBold", "Montserrat_700Bold", "Montserrat_700Bold_Italic",
        "Montserrat_800ExtraBold", "Montserrat_900Black", "MaterialSymbolsRounded_400Regular",
        "MaterialSymbolsRounded_600SemiBold", "MaterialSymbolsOutlined_400Regular",
    };
    for (const char *name : files) {
        // Registered from the resource's own bytes: the fonts are stored uncompressed, so the
        // database reads them in place instead of from a copy.
        const QResource font(QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(name)));
        if (!font.isValid() || QFontDatabase::addApplicationFontFromData(font.uncompressedData()) < 0) {
            qWarning("font %s could not be loaded", name);
            ok = false;
        }
    }
    return ok;
}

// The one registration of the process: begun on a thread of its own, or at the first wait.
std::shared_future<bool> registration(std::launch policy)
{
    static std::mutex mutex;
    static std::shared_future<bool> started;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!started.valid())
        started = std::async(policy, registerAll).share();
    return started;
}

} // namespace

void loadInBackground() { registration(std::launch::async); }

bool ensureLoaded()
{
    static const bool loaded = registration(std::launch::deferred).get();
    return loaded;
}

QFont montserrat(int pixelSize, int weight)
{
    ensureLoaded();
    QFont font(kMontserrat);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont text(int pixelSize, int weight, bool italic)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

} // namespace fonts
