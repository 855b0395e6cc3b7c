/*
 * Shows one school chosen by id, keeping its record in memory only. fetch() puts the parsed answer
 * straight into m_school, and build() turns m_loading and m_school into the page's children. The
 * start and the end of a request each ask m_rebuild for a new build.
 */
#include "src/schools/school_external_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/school/parts/school_details.h"
#include "src/shared/wide_watch.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/tile_map.h"

#include <QEvent>
#include <QVBoxLayout>

SchoolExternalView::SchoolExternalView(int schoolId, QWidget *parent)
    : QWidget(parent), m_schoolId(schoolId), m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    m_wideWatch = new WideWatch(this, [this] { m_rebuild.request(); });
    setObjectName(QStringLiteral("schoolExternalView"));
    m_page = school_details::schoolPage(this, m_refresh, QStringLiteral("Сведения об автошколе"), [this] { fetch(); });
    // Comes last because the rebuild it requests uses m_wideWatch and m_page.
    fetch();
}

MapController *SchoolExternalView::mapController()
{
    // Created on the first call and then reused, so every rebuilt map block gets the same
    // controller.
    if (!m_mapController)
        m_mapController = new MapController(this);
    return m_mapController;
}

void SchoolExternalView::fetch()
{
    m_loading = true;
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/schools", m_schoolId})))
        ->then(this, [this](const http::Response &response) {
            const QJsonValue school = response.object().value(QStringLiteral("school"));
            // A throw here or in fromJson() comes before the assignment, so a bad answer to a
            // reload keeps the school already shown.
            if (!school.isObject())
                throw FormatException(QStringLiteral("school"), QStringLiteral("not an object"));
            m_school = DrivingSchool::fromJson(school.toObject());
        })
        ->finally(this, [this] {
            m_loading = false;
            m_refresh->refreshCompleted();
            m_rebuild.request();
            emit fetched();
        });
}

void SchoolExternalView::build()
{
    m_wideWatch->built();
    QList<QWidget *> children;
    // The indicator stands above whatever is shown, also during a pull-down.
    if (m_loading)
        children << new LoadingIndicator;
    // A reload shows the indicator and the old card together; a failed first load shows neither,
    // and the page is given an empty list.
    if (m_school) {
        children << school_details::schoolCard(*m_school, m_wideWatch->builtWide());
        if (QWidget *map = school_details::mapBlock(school_details::markers(*m_school, this), mapController()))
            children << map;
    }
    m_page->setChildren(children);
}
