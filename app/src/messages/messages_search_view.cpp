/*
 * Searches conversations by the text typed in the app bar. Edits go through a debounce, while
 * Enter and pull to refresh fetch directly; the three end in a full fetch of the same
 * ContactsList. Its changed signal then requests a rebuild of both the app bar action and the
 * results.
 */
#include "src/messages/messages_search_view.h"

#include "src/shared/app_bar_search_field.h"
#include "src/classes/service_path.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/search_debounce.h"
#include "toolkit/refresh_scroll_area.h"

#include <QDebug>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

MessagesSearchView::MessagesSearchView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)),
      m_field(app_bar_search::field(QStringLiteral("chatSearchField"), QStringLiteral("Поиск по ФИО"))),
      m_rebuild(this, [this] { build(); })
{
    // The query callback reads the field when it is called, not when the list is made, so it picks
    // up the text present at that moment.
    m_list = new ContactsList(this, m_refresh,
                              {servicePath({"api/mobile/v2/messaging/contacts/search"}),
                               [this] { return http::Query{{QStringLiteral("search"), m_field->text()}}; },
                               QStringLiteral("Нет результатов"), QStringLiteral("Здесь будут отображены все\nнайденные переписки"),
                               true, true});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.titleWidget = m_field;
    options.onRefresh = [this] { m_list->fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QString(), options);
    layout->addWidget(m_page);

    // The debounce belongs to the page: it never fires after the page has closed.
    m_debounce = new SearchDebounce(this, [this] { m_list->fetch(true); });
    app_bar_search::onEdits(m_field, this, [this] { onSearchChanged(m_field->text()); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_list->fetch(true); });
    connect(m_list, &ContactsList::changed, this, [this] { m_rebuild.request(); });
    // No fetch follows: the page opens with what the list builds before any search.
    build();
    // Focus waits for the next turn of the event loop, after the constructor has returned. With
    // the field as context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(); });
}

void MessagesSearchView::onSearchChanged(const QString &text)
{
    qInfo().noquote() << QStringLiteral("_onSearchChanged ") + text;
    m_debounce->edited(text);
}

// The action is remade together with the list because it depends on isLoading().
void MessagesSearchView::build()
{
    m_page->appBar()->setActions({app_bar_search::action(this, m_list->isLoading(), QStringLiteral("chatSearchBusy"),
                                                         QStringLiteral("chatSearchClose"))});
    m_page->setChildren(m_list->build());
}
