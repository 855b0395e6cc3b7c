/*
 * Lists the school's users by filter, loading them in portions and adding to or replacing what is
 * held. Choosing a filter stores it and ends in fetch(true), which empties the list and asks
 * again; the list widget's own callbacks call fetch() with other flags. A new fetch cancels the
 * one before it, and the handlers of a cancelled request leave the shared state alone, so an
 * answer for an old filter can't land in the new list. build() copies the members into the widgets
 * and is the one place where they are shown.
 */
#include "src/school/admin/school_admin_users_list.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/error_container.h"
#include "src/shared/icon_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/navigation.h"
#include "toolkit/refresh_scroll_area.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kSearch = 0xE8B6;
} // namespace

// The widgets must all exist before build(), which writes to the error box, the subfilter box and
// the list. build() comes before fetch() so that the empty error box is hidden from the start.
SchoolAdminUsersList::SchoolAdminUsersList(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("schoolAdminUsersList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *search = new IconButton(Icons::rounded(kSearch), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                  [this] {
                                      if (Navigation *n = Navigation::of(this))
                                          n->push(QStringLiteral("/home/school/users/search"));
                                  });
    search->setObjectName(QStringLiteral("usersSearch"));
    search->setBoxSize(44);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.actions = {search};
    options.onRefresh = [this] { fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Список пользователей"), options);
    // The bar's room is kept from the start: the list does not move sideways once it scrolls.
    m_page->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(m_page);

    m_filterControl = new AppSegmentedControl(
        {AppSegmentedControlItem{{}, QStringLiteral("Ученики"), QStringLiteral("students")},
         AppSegmentedControlItem{{}, QStringLiteral("Сотрудники"), QStringLiteral("staff")}},
        [this](const QVariant &v) { filterChanged(v.toString()); }, 0);
    m_subfilterControl = makeSubfilterControl();
    m_subfilterBox = school_users::padded(m_subfilterControl, 10);
    // The first callback asks for users beyond those held; the second reloads while keeping them
    // on display, as fetch() does not clear the list when keepCurrentCount is set.
    m_list = new SchoolUsersList(QStringLiteral("Нет пользователей"), QStringLiteral("Попробуйте выбрать другой фильтр"),
                                 [this] { fetch(); }, [this] { fetch(true, true); });
    m_error = new ErrorContainer(QString());
    m_page->setChildren({school_users::padded(m_error, 14), school_users::padded(m_filterControl, 14), m_subfilterBox,
                         school_users::padded(m_list, 14)});
    // Replaces the side padding just given to the list's box: 14 stays at the top, and the list
    // spans the page's full width.
    m_list->parentWidget()->layout()->setContentsMargins(0, 14, 0, 0);
    build();
    fetch();
}

void SchoolAdminUsersList::fetch(bool fullRefresh, bool keepCurrentCount)
{
    // The token is shared with the running request's handlers, which compare notes through it:
    // once cancelled here, they neither store users nor end the loading state that now belongs to
    // this call.
    if (m_cancelToken)
        m_cancelToken->cancel();
    // Must precede the count below: a plain full refresh then starts from 0 held users, while a
    // reload that keeps its count still passes the old number, say 40.
    if (fullRefresh && !keepCurrentCount)
        m_users.clear();
    m_errorText.reset();
    m_loading = true;
    m_rebuild.request();
    const CancelToken token;
    m_cancelToken = token;
    const int held = int(m_users.size());
    http::Query query{{QStringLiteral("filter"), m_filter}, {QStringLiteral("subfilter"), m_subfilter}};
    query += school_users::pageQuery(held, fullRefresh, keepCurrentCount);
    // A cancelled request leaves the state to the newer one.
    const auto finish = [this, token] {
        if (token.isCancelled())
            return;
        // This is still the newest request, so the stored token is its own and can be dropped.
        m_cancelToken.reset();
        m_refresh->refreshCompleted();
        m_loading = false;
        m_rebuild.request();
        emit fetched();
    };
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schoolUsers})), query, token)
        ->then(
            this,
            [this, keepCurrentCount, token](const http::Response &response) {
                if (token.isCancelled())
                    return;
                school_users::takePage(response.object(), keepCurrentCount, m_users, m_total);
            },
            [this, token](const ServiceError &error) {
                if (token.isCancelled() || error.is(ServiceError::Kind::Cancelled))
                    return;
                m_errorText = ::errorText(error, ErrorVariant::SchoolUsers);
            })
        ->finally(this, finish);
}

AppSegmentedControl *SchoolAdminUsersList::makeSubfilterControl()
{
    return new AppSegmentedControl(
        {AppSegmentedControlItem{{}, QStringLiteral("Активные"), QStringLiteral("active")},
         AppSegmentedControlItem{{}, QStringLiteral("Неактивные"), QStringLiteral("inactive")}},
        [this](const QVariant &v) { subfilterChanged(v.toString()); }, 0);
}

// Example: from inactive students to staff the subfilter becomes empty and its control is hidden,
// still at the second segment. Going back to students finds index 1, puts a fresh control in its
// place and sets "active", so the control and the query agree.
void SchoolAdminUsersList::filterChanged(const QString &filter)
{
    m_filter = filter;
    if (filter == QLatin1String("students") && m_subfilterControl->selectedIndex() != 0) {
        // Back to learners: the second control starts again at "Активные".
        AppSegmentedControl *fresh = makeSubfilterControl();
        delete m_subfilterBox->layout()->replaceWidget(m_subfilterControl, fresh); // the old item is ours
        m_subfilterControl->deleteLater();
        m_subfilterControl = fresh;
    }
    m_subfilter = filter == QLatin1String("students") ? QStringLiteral("active") : QString();
    m_rebuild.request();
    // Starts the one fetch for both changes; fetching earlier would send the new filter with the
    // old subfilter.
    subfilterChanged(m_subfilter);
}

void SchoolAdminUsersList::subfilterChanged(const QString &subfilter)
{
    m_subfilter = subfilter;
    m_rebuild.request();
    fetch(true);
}

void SchoolAdminUsersList::build()
{
    static_cast<ErrorContainer *>(m_error)->setMessage(m_errorText.value_or(QString()));
    // The parent is the padding box around the error; hiding it too leaves no empty gap above the
    // filter.
    m_error->parentWidget()->setVisible(m_errorText.has_value());
    m_subfilterBox->setVisible(m_filter == QLatin1String("students"));
    m_list->setData(m_users, m_total, m_loading);
}
