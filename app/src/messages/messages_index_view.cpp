/*
 * Shows the list of conversations inside a scaffold with a search button and pull to refresh.
 * ContactsList loads the data and makes the widgets; its changed signal requests a coalesced
 * rebuild, which puts the fresh widgets on the page. The list and the scaffold share one
 * RefreshController.
 */
#include "src/messages/messages_index_view.h"

#include "src/shared/icon_button.h"
#include "src/classes/service_path.h"
#include "src/shared/icons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QVBoxLayout>

namespace {
constexpr char32_t kSearch = 0xE8B6;
}

// The controller is handed to the list, so m_refresh has to stay declared before m_list: members
// are initialised in declaration order.
MessagesIndexView::MessagesIndexView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)),
      m_list(new ContactsList(this, m_refresh,
                              {servicePath({"api/mobile/v2/messaging/contacts"}), {}, QStringLiteral("Нет переписок"), QString()})),
      m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *search = new IconButton(Icons::rounded(kSearch), 24, [] { return Theme::instance()->colors().appBarForeground; }, [this] {
        if (Router *router = Router::of(this))
            router->push(QStringLiteral("/messages/search"));
    });
    search->setObjectName(QStringLiteral("chatSearch"));
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.actions = {search};
    options.onRefresh = [this] { m_list->fetch(true); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Сообщения и уведомления"), options);
    layout->addWidget(m_page);
    connect(m_list, &ContactsList::changed, this, [this] { m_rebuild.request(); });
    build();
    // Comes after the connect, so a change reported during this first load still requests a
    // rebuild.
    m_list->fetch();
}

void MessagesIndexView::build() { m_page->setChildren(m_list->build()); }
