/*
 * Shows one user's profile: the constructor sets up the page's frame once, then a request brings
 * the profile and whether the user may be edited. fetch() stores its outcome in the members and
 * asks for a rebuild, and build() turns those members into widgets. The error box and the bar are
 * updated on each build, but the content is replaced just when the profile or the need for a
 * spinner has changed. A failed reload leaves the loaded profile in place, with the error above
 * it.
 */
#include "src/school/admin/school_admin_user_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/profile/parts/profile_info.h"
#include "src/profile/parts/profile_stats_list.h"
#include "src/schedule/calendar/parts/calendar_bar_button.h"
#include "src/shared/clear_layout.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/wide_layout.h"
#include "src/shared/window_resize_watch.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kPersonEdit = 0xF4FA;
}

// The frame must be complete before build(), which writes to the error box, the content and the
// page's bar. That first build() has no content to draw and hides the error box; the spinner comes
// with the rebuild that fetch() requests.
SchoolAdminUserView::SchoolAdminUserView(const QString &userId, QWidget *parent)
    : QWidget(parent), m_userId(userId), m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("schoolAdminUserView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.titleSpacing = 0;
    options.onRefresh = [this] { fetch(); };
    m_errorBox = new QWidget;
    auto *errorLayout = new QVBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(14, 14, 14, 0);
    m_error = new ErrorContainer(QString());
    errorLayout->addWidget(m_error);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(20);
    m_page = new ScaffoldUnifed({m_errorBox, m_content}, m_refresh, QStringLiteral("Профиль пользователя"), options);
    layout->addWidget(m_page);
    new WindowResizeWatch(this, [this] { windowResized(); });
    build();
    fetch();
}

void SchoolAdminUserView::fetch()
{
    m_errorText.reset();
    m_loading = true;
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schoolUsers, m_userId})))
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonObject answer = response.object();
                // The profile first: a bad "editable" still shows the new profile.
                m_profile = Profile::fromJson(jsonkit::requireObject(answer, QStringLiteral("profile")));
                m_editable = jsonkit::requireBool(answer, QStringLiteral("editable"));
            },
            [this](const ServiceError &error) {
                // The leading :: reaches the free function, which the class's own errorText()
                // getter would otherwise hide.
                m_errorText = ::errorText(error, ErrorVariant::SchoolUsers);
            })
        ->finally(this, [this] {
            // Runs after success and failure alike, so a failed load also ends the pull-to-refresh
            // and the loading state.
            m_refresh->refreshCompleted();
            m_loading = false;
            m_rebuild.request();
            emit fetched();
        });
}

void SchoolAdminUserView::openEditor()
{
    Router *router = Router::of(this);
    if (!router)
        return;
    // This page may be destroyed while the editor is open; the guarded pointer turns the callback
    // into a no-op then. The editor's result is ignored, so closing it without saving reloads too.
    QPointer<SchoolAdminUserView> self(this);
    router->push(QStringLiteral("edit"), [self](const QVariant &) {
        if (self)
            self->fetch();
    });
}

void SchoolAdminUserView::build()
{
    m_error->setMessage(m_errorText.value_or(QString()));
    m_errorBox->setVisible(m_errorText.has_value());
    updateBar();

    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    const bool spinner = !m_profile && m_loading;
    // Without this return an unchanged reload would destroy and recreate the header and tiles.
    // After a failed first load the profile is still empty but the spinner is no longer wanted, so
    // the check fails and the spinner is removed.
    if (m_profile == m_built && spinner == (m_spinner != nullptr))
        return;
    clearLayout(column);
    m_spinner = nullptr;
    m_info = nullptr;
    m_stats = nullptr;
    m_built = m_profile;
    if (spinner) {
        m_spinner = new LoadingIndicator;
        column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    }
    if (m_profile) {
        m_info = new ProfileInfo(*m_profile, ProfileInfo::refetching(this, [this] { fetch(); }));
        column->addWidget(m_info);
        m_stats = new ProfileStatsList(*m_profile);
        column->addWidget(m_stats);
    }
    column->addStretch();
    const int margin = window() && wide_layout::atLeast(window()->width()) ? 20 : 0;
    column->setContentsMargins(margin, margin, margin, margin);
}

void SchoolAdminUserView::updateBar()
{
    // The button is created or dropped just when the permission flips, so repeated builds keep the
    // same button.
    if (m_editable != (m_edit != nullptr)) {
        m_edit = m_editable ? new CalendarBarButton(Icons::rounded(kPersonEdit), QStringLiteral("Настройки"),
                                                    [this] { openEditor(); })
                            : nullptr;
        if (m_edit)
            m_edit->setObjectName(QStringLiteral("userEditAction"));
        m_page->appBar()->setActions(m_edit ? QList<QWidget *>{m_edit} : QList<QWidget *>{});
    }
    if (m_edit)
        m_edit->setCaptionShown(window() && wide_layout::widerThan(window()->width()));
}

void SchoolAdminUserView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    build();
}

// Sets the margins itself, because build() returns before reaching them when the data has not
// changed.
void SchoolAdminUserView::windowResized()
{
    updateBar();
    const int margin = wide_layout::atLeast(window()->width()) ? 20 : 0;
    m_content->layout()->setContentsMargins(margin, margin, margin, margin);
}
