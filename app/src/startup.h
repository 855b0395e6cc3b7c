// Start-up of the application: window title, updater, stores, root view.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace startup {

// The smallest the window may be made.
inline constexpr QSize kMinimumWindowSize{360, 480};

// Runs the start-up steps in order on the host's main window. Returns false, with `error`
// set to a clear message, when a step fails; the root view is then not shown. The root view,
// the fonts and the first update check follow the window's first frame.
bool run(QWidget *hostWindow, QString *error);

// Qt's own texts (file dialogs, standard buttons, context menus) in Russian, like the rest of the
// program. False when the system has no Russian translations of Qt; the program still runs.
bool loadQtTranslations();

// Claims the store folder for this program. False when another program runs on it: that one
// was asked to bring its window forward, and this start is to end.
bool claimStore(QWidget *hostWindow);

// Opens the default store and "GuestStorage" (the token goes to secure storage).
bool openStores(QString *error);

} // namespace startup
