/*
 * Runs the back action as a chain of checks on the current path, where the first that applies
 * wins: battle lobby, running exam, open modal, tab root, then the router's own pop.
 */
#include "src/main_with_tabs/my_back_button_dispatcher.h"

#include "src/global_keys.h"
#include "src/main_with_tabs/exit_confirmation.h"
#include "src/main_with_tabs/my_observer.h"
#include "toolkit/router/router.h"

#include <QDebug>

bool MyBackButtonDispatcher::didPopRoute()
{
    Router *router = navigatorKey.currentState();
    if (!router)
        return false;
    const QString path = router->currentRoute().path;
    qInfo().noquote() << QStringLiteral("--------------- didPopRoute from ") + path + QStringLiteral(" ------------\n");

    if (path.startsWith(QLatin1String("/quiz_battle/lobby")))
        return true;

    if (path.startsWith(QLatin1String("/start/"))) {
        // With the question already open, back closes it instead of stacking a second one.
        if (exitDialogShown) {
            exitDialogShown = false;
            router->pop();
            return true;
        }
        // With a bottom sheet open the question is skipped, so the modal check below can close the
        // sheet.
        if (openBottomSheets == 0) {
            exitDialogShown = true;
            showExitConfirmation(router, [] { exitDialogShown = false; });
            return true;
        }
    }

    if (router->canPopRoot()) {
        qInfo().noquote() << QStringLiteral("------- Poping modal is TRUE --------\n");
        router->popRoot();
        return true;
    }

    // Only exact paths match: "/library/rules" falls through to the plain pop.
    if (path == QLatin1String("/study") || path == QLatin1String("/library") || path == QLatin1String("/testings")
        || path == QLatin1String("/schedule/calendar")) {
        qInfo().noquote() << QStringLiteral("------------ replace to /home ------------\n");
        router->push(QStringLiteral("/home"));
        return true;
    }

    qInfo().noquote() << QStringLiteral("------- super.didPopRoute() --------\n");
    return router->pop();
}
