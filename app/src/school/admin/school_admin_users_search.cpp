#include "src/school/admin/school_admin_users_search.h"

#include "src/classes/dio_client.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/school/parts/school_users_list.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"
#include "toolkit/timer_source.h"

#include <QDebug>
#include <QJsonArray>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QWidget *padded(QWidget *w, int top)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(14, top, 14, 0);
    l->addWidget(w);
    return box;
}
} // namespace

SchoolAdminUsersSearch::SchoolAdminUsersSearch(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_field(new QLineEdit), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("schoolAdminUsersSearch"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field->setObjectName(QStringLiteral("usersSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Поиск по ФИО"));
    m_field->setFrame(false);
    m_field->setFont(fonts::text(16));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    QPalette pal = m_field->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 170));
    m_field->setPalette(pal);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.titleWidget = m_field;
    options.onRefresh = [this] { fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Поиск пользователей"), options);
    layout->addWidget(m_page);

    m_list = new SchoolUsersList(QStringLiteral("Нет результатов"), QStringLiteral("Здесь будут отображены все\nнайденные пользователи"),
                                 [this] { fetch(); }, [this] { fetch(true, true); });
    m_error = new ErrorContainer(QString());
    m_page->setChildren({padded(m_error, 14), padded(m_list, 14)});

    // The wait belongs to the page: it never fires after the page has closed.
    m_debounce = TimerSource::singleShot(1000, this);
    connect(m_debounce, &SourceTimer::timeout, this, [this] {
        if (!m_debounced.isEmpty())
            fetch(true);
    });
    connect(m_field, &QLineEdit::textChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::cursorPositionChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::selectionChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { fetch(true); });
    build();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void SchoolAdminUsersSearch::onSearchChanged(const QString &text)
{
    qInfo().noquote() << QStringLiteral("_onSearchChanged ") + text;
    m_debounced = text;
    m_debounce->start();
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
    m_running = m_field->text();
    m_rebuild.request();
    const int held = int(m_users.size());
    const http::Query query{{QStringLiteral("search"), m_running},
                            {QStringLiteral("offset"), QString::number(fullRefresh ? 0 : held)},
                            {QStringLiteral("limit"), QString::number(keepCurrentCount ? held : 10)}};
    DioClient::get(this)
        ->get(serviceUrl(QStringLiteral("/api/mobile/v2/school/users")), query)
        ->then(
            this,
            [this, keepCurrentCount](const http::Response &response) {
                const QJsonObject answer = response.object();
                QList<Profile> users;
                for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("users")))
                    users << Profile::fromJson(v.toObject());
                const int total = int(jsonkit::requireInt(answer, QStringLiteral("total")));
                if (keepCurrentCount)
                    m_users = users;
                else
                    m_users += users;
                m_total = total;
            },
            [this](const ServiceError &error) {
                if (error.is(ServiceError::Kind::Http) || error.is(ServiceError::Kind::Connection))
                    m_errorText = error.bodyError().isEmpty() ? error_texts::unknown : error.bodyError();
                else
                    m_errorText = error.description();
            })
        ->finally(this, [this] {
            m_refresh->refreshCompleted();
            m_loading = false;
            m_rebuild.request();
            emit fetched();
            if (m_rerun) {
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
    if (m_busyShown != m_loading) {
        m_busyShown = m_loading;
        QWidget *action = nullptr;
        if (m_loading) {
            action = new Spinner(16, 2, [] { return QColor(Qt::white); });
            action->setObjectName(QStringLiteral("usersSearchBusy"));
        } else {
            auto *close = new IconButton(Icons::rounded(Icons::close), 24,
                                         [] { return Theme::instance()->colors().appBarForeground; }, [this] {
                                             if (Router *router = Router::of(this))
                                                 router->pop();
                                         });
            close->setObjectName(QStringLiteral("usersSearchClose"));
            action = close;
        }
        m_page->appBar()->setActions({action});
    }
}
