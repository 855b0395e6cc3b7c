#include "src/startup.h"

#include "src/classes/app_settings.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/main_with_tabs/exit_confirmation.h"
#include "src/main_with_tabs/velora_app.h"
#include "src/shared/fonts.h"
#include "src/shared/theme.h"
#include "toolkit/first_frame.h"
#include "toolkit/http/http_client.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation.h"
#include "toolkit/network_access.h"
#include "toolkit/single_instance.h"
#include "toolkit/updater.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

namespace startup {

bool loadQtTranslations()
{
    static QTranslator *qtbase = nullptr;
    if (qtbase)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    qtbase = translator;
    return true;
}

bool openStores(QString *error)
{
    KeyValueStore *store = KeyValueStore::open(store_keys::defaultStore, error);
    if (!store)
        return false;
    store->setSecureKeys({store_keys::token});
    return KeyValueStore::open(store_keys::guestStore, error) != nullptr;
}

bool claimStore(QWidget *hostWindow)
{
    auto *instance = new SingleInstance(settings::storeDir(), hostWindow);
    if (instance->claim()) {
        QObject::connect(instance, &SingleInstance::raiseRequested, hostWindow, [hostWindow] {
            QWidget *window = hostWindow->window();
            qInfo().noquote() << QStringLiteral("Velora: a second start on this store brought this window forward");
            window->showNormal();
            window->raise();
            window->activateWindow();
        });
        return true;
    }
    const bool raised = instance->askHolderToRaise();
    delete instance;
    std::fprintf(stdout, "%s\n",
                 qPrintable(raised ? QStringLiteral("Velora already runs on the store %1: its window was brought forward")
                                         .arg(QDir::toNativeSeparators(settings::storeDir()))
                                   : QStringLiteral("Velora already runs on the store %1 and did not answer")
                                         .arg(QDir::toNativeSeparators(settings::storeDir()))));
    std::fflush(stdout);
    return false;
}

bool run(QWidget *hostWindow, QString *error)
{
    // The title request is not awaited. It names the top-level window, which holds the host as
    // its child by then.
    QTimer::singleShot(0, hostWindow, [hostWindow] {
        QWidget *window = hostWindow->window();
        window->setWindowTitle(QStringLiteral("Велора"));
        // The narrowest layout the pages have (a phone's width); smaller cuts them.
        window->setMinimumSize(kMinimumWindowSize);
    });

    fonts::loadInBackground(); // while the window is shown: the first view waits for it
    loadQtTranslations();
    settings::useSignInProviders();
    http::setFailureTexts(&serviceFailureText);

    const QUrl feed(settings::serviceBase() + QStringLiteral("/appcast.xml"));
    if (!feed.isValid()) {
        *error = QStringLiteral("the update feed address is not valid: ") + feed.toString();
        return false;
    }
    if (!openStores(error))
        return false;

    // The window is shown at once and fills in: fonts, palette, the first page and the network
    // wait for its first frame.
    afterFirstFrame(hostWindow, [hostWindow, feed] {
        Theme::instance(); // fonts, palette and the system's brightness before the first view
        // The first page's requests go once it is painted: their set-up adds nothing to it.
        network::holdRequests();
        auto *root = new VeloraApp();
        if (auto *mainWindow = qobject_cast<QMainWindow *>(hostWindow)) {
            mainWindow->setCentralWidget(root);
        } else {
            auto *layout = new QVBoxLayout(hostWindow);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(root);
        }
        root->show();
        new WindowCloseGuard(root);
        // Smoke runs: open a page as if the user went there (the web page and player tests).
        const QString smokePath = qEnvironmentVariable("VELORA_SMOKE_OPEN");
        if (!smokePath.isEmpty())
            QTimer::singleShot(300, root, [smokePath] { Navigation::global()->push(smokePath); });

        // Once the first page is painted its requests go, then the update check, which adds
        // nothing to that page.
        afterFirstPaint(root, [feed] {
            network::releaseRequests();
            DesktopUpdater &updater = DesktopUpdater::instance();
            updater.setFeedURL(feed);
            updater.checkForUpdates();
            updater.setScheduledCheckInterval(3600);
        });
    });
    return true;
}

} // namespace startup
