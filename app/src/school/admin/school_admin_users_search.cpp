/*
 * Searches the school's users by the text in the bar's field. Edits go through a debounce timer
 * and Enter goes straight to fetch(true), so both paths meet in one method. One request runs at a
 * time: a call made meanwhile is dropped, but if the text has changed a flag makes the running
 * request start a new search when it ends. The members hold the outcome, and build() passes them
 * to the list, the error box and the bar's action.
 */
#include "src/school/admin/school_admin_users_search.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/app_bar_search_field.h"
#include "src/shared/error_container.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/search_debounce.h"
#include "toolkit/refresh_scroll_area.h"

#include <QDebug>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

// The field is created among the initialisers because it serves as the page's title widget. The
// debounce must exist before edits are connected, since onSearchChanged() uses it.
SchoolAdminUsersSearch::SchoolAdminUsersSearch(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)),
      m_field(app_bar_search::field(QStringLiteral("usersSearchField"), QStringLiteral("Поиск по ФИО"))),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("schoolAdminUsersSearch"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.titleWidget = m_field;
    options.onRefresh = [this] { fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Поиск пользователей"), options);
    layout->addWidget(m_page);

    m_list = new SchoolUsersList(QStringLiteral("Нет результатов"), QStringLiteral("Здесь будут отображены все\nнайденные пользователи"),
                                 [this] { fetch(); }, [this] { fetch(true, true); });
    m_error = new ErrorContainer(QString());
    m_page->setChildren({school_users::padded(m_error, 14), school_users::padded(m_list, 14)});

    // The wait belongs to the page: it never fires after the page has closed.
    m_debounce = new SearchDebounce(this, [this] { fetch(true); });
    app_bar_search::onEdits(m_field, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { fetch(true); });
    build();
    // Focus is requested from the event loop, after the constructor has returned. With the field
    // as context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void SchoolAdminUsersSearch::onSearchChanged(const QString &text)
{
    qInfo().noquote() << QStringLiteral("_onSearchChanged ") + text;
    m_debounce->edited(text);
}

void SchoolAdminUsersSearch::fetch(bool fullRefresh, bool keepCurrentCount)
{
    if (m_loading) {
        // Dropped; but a search for a text other than the running one's follows it, or the
        // results would stay those of the old text.
        if (m_field->text() != m_running)
            m_rerun = true;
        return;
    }
    if (fullRefresh && !keepCurrentCount)
        m_users.clear();
    m_errorText.reset();
    m_loading = true;
    // Kept apart from the field, which can change during the request; it is both the text sent and
    // the one later calls are compared with.
    m_running = m_field->text();
    m_rebuild.request();
    const int held = int(m_users.size());
    http::Query query{{QStringLiteral("search"), m_running}};
    query += school_users::pageQuery(held, fullRefresh, keepCurrentCount);
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schoolUsers})), query)
        ->then(
            this,
            [this, keepCurrentCount](const http::Response &response) {
                school_users::takePage(response.object(), keepCurrentCount, m_users, m_total);
            },
            [this](const ServiceError &error) {
                m_errorText = ::errorText(error, ErrorVariant::SchoolUsers);
            })
        ->finally(this, [this] {
            m_refresh->refreshCompleted();
            // Must be cleared before the rerun below, or fetch() would take the search as still
            // running and drop it.
            m_loading = false;
            m_rebuild.request();
            emit fetched();
            if (m_rerun) {
                // Cleared first, so that the new search does not repeat itself when it ends.
                m_rerun = false;
                fetch(true);
            }
        });
}

void SchoolAdminUsersSearch::build()
{
    static_cast<ErrorContainer *>(m_error)->setMessage(m_errorText.value_or(QString()));
    m_error->parentWidget()->setVisible(m_errorText.has_value());
    m_list->setData(m_users, m_total, m_loading);
    // m_busyShown starts empty and so differs from either value, which makes the first build set
    // an action. Later the action is replaced just when loading starts or ends.
    if (m_busyShown != m_loading) {
        m_busyShown = m_loading;
        m_page->appBar()->setActions({app_bar_search::action(this, m_loading, QStringLiteral("usersSearchBusy"),
                                                             QStringLiteral("usersSearchClose"))});
    }
}
