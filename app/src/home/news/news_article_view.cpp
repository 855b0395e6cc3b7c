/*
 * Loads one article by its id and shows it as a card with date, title and rich text. The
 * constructor starts fetch(), which marks the page as loading, stores the parsed article in
 * m_article and asks for a rebuild at the start and at the end. build() derives the page's
 * children from m_loading and m_article alone, so a change to either shows only after a request to
 * m_rebuild.
 */
#include "src/home/news/news_article_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/home/news/news_parts.h"
#include "src/shared/fonts.h"
#include "src/shared/html_content/html_content.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"

#include <QPointer>
#include <QVBoxLayout>

NewsArticleView::NewsArticleView(int articleId, QWidget *parent)
    : QWidget(parent), m_articleId(articleId), m_store(&KeyValueStore::get(store_keys::defaultStore)),
      m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("newsArticleView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Просмотр новости"), options);
    layout->addWidget(m_page);
    fetch();
}

void NewsArticleView::fetch()
{
    m_loading = true;
    m_rebuild.request();
    // The answer's handler is tied to the store and can outlive the page, so it reaches the page
    // only through this guarded pointer.
    QPointer<NewsArticleView> page(this);
    // "unread" reaches the store even when the page has closed meanwhile.
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::news, m_articleId})))
        ->then(m_store, [page](const http::Response &response) {
            const QJsonObject answer = response.object();
            const QJsonValue article = answer.value(QStringLiteral("article"));
            if (!article.isObject())
                throw FormatException(QStringLiteral("article"), QStringLiteral("not an object"));
            // Parsed before anything is changed: if the article cannot be read, neither the unread
            // count nor the shown article is touched.
            const NewsElement element = NewsElement::fromJson(article.toObject());
            news_parts::storeUnread(answer.value(QStringLiteral("unread")));
            if (page)
                page->m_article = element;
        })
        ->finally(this, [this] {
            m_loading = false;
            m_rebuild.request();
            emit fetched();
        });
}

void NewsArticleView::build()
{
    QList<QWidget *> children;
    // The indicator and the article do not exclude each other: during a reload the earlier article
    // stays visible below the indicator.
    if (m_loading)
        children << new LoadingIndicator;
    if (m_article) {
        auto *card = new NewsCard;
        auto *head = new QWidget;
        auto *headColumn = new QVBoxLayout(head);
        headColumn->setContentsMargins(16, 14, 16, 12);
        headColumn->setSpacing(4);
        auto *date = new TextLabel(news_parts::dateText(m_article->createdAt), fonts::text(12),
                                   [] { return Theme::instance()->colors().textMuted; });
        date->setObjectName(QStringLiteral("newsDate"));
        headColumn->addWidget(date);
        auto *title = new TextLabel(m_article->title, fonts::text(18, 700), [] { return Theme::instance()->colors().text; });
        title->setObjectName(QStringLiteral("newsTitle"));
        title->setWordWrap(true);
        headColumn->addWidget(title);
        card->column()->addWidget(head);
        card->addDivider();
        auto *body = new QWidget;
        auto *bodyColumn = new QVBoxLayout(body);
        bodyColumn->setContentsMargins(16, 12, 16, 16);
        bodyColumn->addWidget(new HtmlContent(m_article->content));
        card->column()->addWidget(body);
        auto *box = new QWidget;
        auto *boxLayout = new QVBoxLayout(box);
        // On wide windows the card gets 16 of space above and below; on narrow ones it touches the
        // edges.
        const bool wide = window() && wide_layout::atLeast(window()->width());
        boxLayout->setContentsMargins(0, wide ? 16 : 0, 0, wide ? 16 : 0);
        boxLayout->addWidget(card);
        children << box;
    }
    m_page->setChildren(children);
}
