#include "src/main_with_tabs/velora_app.h"

#include "src/classes/store_keys.h"
#include "src/global_keys.h"
#include "src/main_with_tabs/home_page_tabs.h"
#include "src/main_with_tabs/my_back_button_dispatcher.h"
#include "src/main_with_tabs/my_observer.h"
#include "src/main_with_tabs/route_table.h"
#include "src/main_with_tabs/session_view.h"
#include "src/shared/dialogs.h"
#include "src/videos/guest_watched_list.h"
#include "toolkit/key_value_store.h"
#include "toolkit/router/router.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

VeloraApp::VeloraApp(QWidget *parent, const QString &initialPath)
    : QWidget(parent), m_observer(std::make_unique<MyObserver>()),
      m_backDispatcher(std::make_unique<MyBackButtonDispatcher>())
{
    setObjectName(QStringLiteral("veloraApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_router = new Router(this);
    layout->addWidget(m_router);
    navigatorKey.attach(m_router);
    Navigation::setGlobal(m_router);

    m_router->setRouteMap(veloraRouteMap([this] { return tabPaths(); }));
    m_router->addObserver(m_observer.get());
    m_router->setBackHandler([this] { return m_backDispatcher->didPopRoute(); });

    // The tab paths and the open pages follow the session; an erase calls no key listener,
    // hence its own signal.
    KeyValueStore &store = KeyValueStore::get(store_keys::defaultStore);
    m_token = store.read(store_keys::token);
    auto tokenChanged = [this](const QJsonValue &token) {
        m_router->rebuildTabs();
        // The same token written again (a refreshed profile) is the same session.
        if (token == m_token)
            return;
        m_token = token;
        // The tabs out of sight hold the previous session's pages: they start again from their
        // first page; what is on screen is built anew for the new session.
        m_router->resetHiddenTabs();
        m_router->rebuildPages();
    };
    store.listen(store_keys::profile, [this](const QJsonValue &) { m_router->rebuildTabs(); }, this);
    store.listen(store_keys::token, tokenChanged, this);
    connect(&store, &KeyValueStore::erased, this, [tokenChanged] { tokenChanged(QJsonValue(QJsonValue::Undefined)); });

    // An unwritable store folder is told once, in the window: every later write fails alike.
    for (const QString &name : {store_keys::defaultStore, store_keys::guestStore}) {
        connect(&KeyValueStore::get(name), &KeyValueStore::saveFailed, this, [this](const QString &path) {
            if (m_storeFailureShown)
                return;
            m_storeFailureShown = true;
            const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
            showSnackbar(this, snack::failure(), snack::failureIcon(),
                         QStringLiteral("Данные не сохраняются: в папку %1 нельзя записать.").arg(folder));
        });
    }

    m_router->push(initialPath);
}

VeloraApp::~VeloraApp()
{
    m_router->removeObserver(m_observer.get());
    m_router->setBackHandler({});
    navigatorKey.detach(m_router);
    if (Navigation::global() == m_router)
        Navigation::setGlobal(nullptr);
}

QStringList VeloraApp::tabPaths() const
{
    return homeTabPaths(session_view::signedIn(), session_view::level(), window()->width());
}

void VeloraApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_router->rebuildTabs();
}
