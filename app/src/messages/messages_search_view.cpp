#include "src/messages/messages_search_view.h"

#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"
#include "toolkit/timer_source.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

MessagesSearchView::MessagesSearchView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_field(new QLineEdit), m_rebuild(this, [this] { build(); })
{
    m_list = new ContactsList(this, m_refresh,
                              {QStringLiteral("/api/mobile/v2/messaging/contacts/search"),
                               [this] { return http::Query{{QStringLiteral("search"), m_field->text()}}; },
                               QStringLiteral("Нет результатов"), QStringLiteral("Здесь будут отображены все\nнайденные переписки"),
                               true});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_field->setObjectName(QStringLiteral("chatSearchField"));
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
    options.onRefresh = [this] { m_list->fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QString(), options);
    layout->addWidget(m_page);

    // The debounce belongs to the page: it never fires after the page has closed.
    m_debounce = TimerSource::singleShot(1000, this);
    connect(m_debounce, &SourceTimer::timeout, this, [this] {
        if (!m_pending.isEmpty())
            m_list->fetch(true);
    });
    // Every change notification of the field, moves of the cursor and the selection included.
    connect(m_field, &QLineEdit::textChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::cursorPositionChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::selectionChanged, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_list->fetch(true); });
    connect(m_list, &ContactsList::changed, this, [this] { m_rebuild.request(); });
    build();
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void MessagesSearchView::onSearchChanged(const QString &text)
{
    qInfo().noquote() << QStringLiteral("_onSearchChanged ") + text;
    m_pending = text;
    m_debounce->start();
}

void MessagesSearchView::build()
{
    QWidget *action = nullptr;
    if (m_list->isLoading()) {
        action = new Spinner(16, 2, [] { return QColor(Qt::white); });
        action->setObjectName(QStringLiteral("chatSearchBusy"));
    } else {
        auto *close = new IconButton(Icons::rounded(Icons::close), 24, [] { return Theme::instance()->colors().appBarForeground; }, [this] {
            if (Router *router = Router::of(this))
                router->pop();
        });
        close->setObjectName(QStringLiteral("chatSearchClose"));
        action = close;
    }
    m_page->appBar()->setActions({action});
    m_page->setChildren(m_list->build());
}
