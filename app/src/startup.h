// Start-up of the application: window title, updater, stores, root view.
#pragma once

#include <QString>

class QWidget;

namespace startup {

// Runs the start-up steps in order on the host's main window. Returns false, with `error`
// set to a clear message, when a step fails; the root view is then not shown. The root view,
// the fonts and the first update check follow the window's first frame.
bool run(QWidget *hostWindow, QString *error);

// Qt's own texts (file dialogs, standard buttons, context menus) in Russian, like the rest of the
// program. False when the system has no Russian translations of Qt; the program still runs.
bool loadQtTranslations();

// Opens the default store and "GuestStorage" (the token goes to secure storage).
bool openStores(QString *error);

} // namespace startup
