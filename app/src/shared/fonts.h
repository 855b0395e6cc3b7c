// The bundled fonts: "Montserrat" and the two icon fonts, registered once per process.
#pragma once

#include <QFont>
#include <QString>

namespace fonts {

inline const QString kMontserrat = QStringLiteral("Montserrat");
inline const QString kSymbolsRounded = QStringLiteral("Material Symbols Rounded");
inline const QString kSymbolsOutlined = QStringLiteral("Material Symbols Outlined");

// Registers the bundled font files and the icon assets (idempotent); false when a font
// could not be loaded. Waits for a registration begun by loadInBackground().
bool ensureLoaded();
// Begins the registration on a thread of its own (the font database is thread-safe): the start
// calls it before the window is shown, so that the first view finds the fonts in place.
void loadInBackground();

// Sizes are logical pixels, so the system's text scaling never applies (text scale 1).
QFont montserrat(int pixelSize, int weight = 400);
QFont text(int pixelSize, int weight = 400, bool italic = false);

} // namespace fonts
