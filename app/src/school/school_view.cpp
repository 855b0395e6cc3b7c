/*
 * Shows the stored school record and keeps it fresh from the service. fetch() does not hand its
 * answer to the page: it writes the record to the key-value store, and initData(), run by the
 * store listener and again when the request ends, reads it back into m_school. State changes only
 * request a rebuild through m_rebuild; build() then replaces the app bar's actions and the page's
 * children.
 */
#include "src/school/school_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/school/parts/school_details.h"
#include "src/school/parts/school_users_button.h"
#include "src/shared/wide_watch.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/tile_map.h"

#include <QEvent>
#include <QJsonDocument>
#include <QVBoxLayout>

SchoolView::SchoolView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_store(&KeyValueStore::get(store_keys::defaultStore)),
      m_rebuild(this, [this] { build(); })
{
    m_wideWatch = new WideWatch(this, [this] { m_rebuild.request(); });
    setObjectName(QStringLiteral("schoolView"));
    m_page = school_details::schoolPage(this, m_refresh, QStringLiteral("Автошкола"), [this] { fetch(); });
    m_listener = m_store->listen(store_keys::school, [this](const QJsonValue &) { initData(); }, this);
    // initData() requests a rebuild and build() dereferences m_wideWatch and m_page, so both are
    // set before this call. The stored record is read first, so the page need not wait for the
    // service.
    initData();
    fetch();
}

SchoolView::~SchoolView()
{
    // m_listener starts at -1, so a negative value means there is nothing to remove.
    if (m_listener >= 0)
        m_store->unlisten(m_listener);
}

MapController *SchoolView::mapController()
{
    if (!m_mapController)
        m_mapController = new MapController(this);
    return m_mapController;
}

void SchoolView::initData()
{
    const QJsonValue stored = m_store->read(store_keys::school);
    // Reset first, so a missing, null or malformed stored value leaves the page without a school
    // instead of with the previous one.
    m_school.reset();
    if (!stored.isUndefined() && !stored.isNull()) {
        try {
            m_school = DrivingSchool::fromJson(jsonkit::objectFromText(stored, QStringLiteral("school")));
        } catch (const FormatException &) {
        }
    }
    m_rebuild.request();
}

void SchoolView::fetch()
{
    m_loading = true;
    m_rebuild.request();
    // The local copy lets the write callback capture the store alone and not this page.
    KeyValueStore *store = m_store;
    // The answer is written to the store even when this page has closed meanwhile.
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/school"})))
        ->then(store, [store](const http::Response &response) {
            const QJsonValue school = response.object().value(QStringLiteral("school"));
            // Throwing leaves the callback before the write, so the stored record stays as it was.
            if (!school.isObject())
                throw FormatException(QStringLiteral("school"), QStringLiteral("not an object"));
            // The answer is parsed before it is written, so a school that fromJson() rejects does
            // not replace the stored one. It is stored as compact text, which initData() parses
            // again.
            const DrivingSchool record = DrivingSchool::fromJson(school.toObject());
            store->write(store_keys::school,
                         QString::fromUtf8(QJsonDocument(record.toJson()).toJson(QJsonDocument::Compact)));
        })
        ->finally(this, [this] {
            // Cleared before initData(), whose rebuild then drops the loading indicator. After a
            // failed request initData() finds the earlier record again.
            m_loading = false;
            initData();
            m_refresh->refreshCompleted();
            emit fetched();
        });
}

void SchoolView::build()
{
    m_wideWatch->built();
    QList<QWidget *> actions;
    // The users button needs a login, a loaded school and a stored level of 2 or more; level 1
    // gets none. A school without a count passes 0.
    if (isLoggedIn() && profile_fetch::storedLevel() > 1 && m_school) {
        if (QWidget *users = schoolUsersButton(m_school->usersCount.value_or(0)))
            actions << users;
    }
    m_page->appBar()->setActions(actions);
    QList<QWidget *> children;
    if (!m_school) {
        // Nothing stored yet: the first load shows its progress, a failed one an empty page.
        if (m_loading)
            children << new LoadingIndicator;
        m_page->setChildren(children);
        return;
    }
    children << school_details::schoolCard(*m_school, m_wideWatch->builtWide());
    if (QWidget *map = school_details::mapBlock(school_details::markers(*m_school, this), mapController()))
        children << map;
    m_page->setChildren(children);
}
