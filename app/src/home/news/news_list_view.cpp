/*
 * Shows the news as one card of rows and loads it in portions. fetch() either appends the portion
 * that starts at m_offset or, with refreshOnly, replaces the rows already loaded; loadMore() moves
 * the offset to the end of the list first. Tapping a row opens the article, and the router's
 * return callback refreshes the list so that its unread marks are current. build() draws the page
 * from m_articles and m_loading after each request to m_rebuild.
 */
#include "src/home/news/news_list_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/classes/store_keys.h"
#include "src/home/news/news_parts.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/navigation.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kRedAccent = QColor::fromRgba(0xFFFF5252);
constexpr char32_t kNotification = 0xE7F4; // notifications

class NewsRow : public QWidget
{
public:
    // The notification mark is added only for an article flagged as new. A row never changes
    // afterwards; a new state reaches the screen through new rows in the next build().
    NewsRow(const NewsElement &article, std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("newsRow"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(article.title);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto *date = new TextLabel(news_parts::dateText(article.createdAt), fonts::text(12),
                                   [] { return Theme::instance()->colors().textMuted; });
        date->setObjectName(QStringLiteral("newsDate"));
        texts->addWidget(date);
        auto *title = new TextLabel(article.title, fonts::text(15, 600), [] { return Theme::instance()->colors().text; });
        title->setObjectName(QStringLiteral("newsTitle"));
        title->setWordWrap(true);
        texts->addWidget(title);
        row->addLayout(texts, 1);
        if (article.isNew) {
            auto *mark = new IconView(Icons::rounded(kNotification), 22, [] { return kRedAccent; });
            mark->setObjectName(QStringLiteral("newsUnread"));
            row->addWidget(mark, 0, Qt::AlignVCenter);
        }
        m_keys = new KeyboardTap(this, [this] {
            // Calling an empty std::function throws, so both the keyboard and the mouse path test
            // it first.
            if (m_onTap)
                m_onTap();
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left button released inside the row counts, so dragging off the row cancels the
        // tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_keys->hovered())
            p.fillRect(rect(), KeyboardTap::hoverTint(this));
        if (hasFocus()) {
            QPainterPath ring;
            // The inset keeps the focus ring's line from being cut off at the row's edges.
            ring.addRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
            KeyboardTap::paintFocusRing(p, this, ring);
        }
    }

private:
    std::function<void()> m_onTap;
    KeyboardTap *m_keys;
};

// Adds only the space above the content; the other margins are 0, so the content may use the full
// width of the page.
QWidget *centred(QWidget *content, int top)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, top, 0, 0);
    row->addWidget(content);
    return box;
}

} // namespace

NewsListView::NewsListView(QWidget *parent)
    : QWidget(parent), m_store(&KeyValueStore::get(store_keys::defaultStore)), m_refresh(new RefreshController(this)),
      m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("newsListView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true; // the card takes the whole width on narrow windows
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Новости"), options);
    layout->addWidget(m_page);
    fetch();
}

void NewsListView::fetch(bool refreshOnly)
{
    m_loading = true;
    m_rebuild.request();
    http::Query query;
    // With 40 rows loaded, a refresh asks for limit 40 and so covers the same rows again, while
    // loading more asks for offset 40 and gets what follows them.
    if (refreshOnly)
        query << qMakePair(QStringLiteral("limit"), QString::number(m_articles.size()));
    else
        query << qMakePair(QStringLiteral("offset"), QString::number(m_offset));
    QPointer<NewsListView> page(this);
    // "unread" reaches the store even when the list has closed meanwhile.
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::news})), query)
        ->then(m_store, [page, refreshOnly](const http::Response &response) {
            const QJsonObject answer = response.object();
            const QJsonArray list = jsonkit::requireArray(answer, QStringLiteral("articles"));
            const int total = int(jsonkit::requireInt(answer, QStringLiteral("total")));
            // Gathered in a local list, so a malformed entry ends the handler before the unread
            // count, the rows or the total change.
            QList<NewsElement> articles;
            for (const QJsonValue &v : list) {
                if (!v.isObject())
                    throw FormatException(QStringLiteral("articles"), QStringLiteral("not an object"));
                articles << NewsElement::fromJson(v.toObject());
            }
            news_parts::storeUnread(answer.value(QStringLiteral("unread")));
            // The part above must run even without the page; from here on its members are needed.
            if (!page)
                return;
            if (refreshOnly)
                page->m_articles = articles;
            else
                page->m_articles += articles;
            page->m_total = total;
        })
        ->finally(this, [this] {
            m_loading = false;
            m_rebuild.request();
            emit fetched();
        });
}

void NewsListView::loadMore()
{
    // Without this a second tap during a load would ask for the same offset, and the same articles
    // would be appended twice.
    if (m_loading)
        return;
    // Taken from the rows actually held, so it stays right after a refresh has changed their
    // number.
    m_offset = int(m_articles.size());
    fetch();
}

void NewsListView::openArticle(qint64 id)
{
    // The callback runs when the article page closes, and the list may have been destroyed by
    // then.
    QPointer<NewsListView> self(this);
    const auto back = [self](const QVariant &) {
        if (self)
            self->fetch(true);
    };
    if (Router *router = Router::of(this))
        router->push(QString::number(id), back);
    else if (Navigation *navigation = Navigation::of(this))
        navigation->push(QString::number(id));
}

void NewsListView::build()
{
    QList<QWidget *> children;
    // The previous button goes with the old children, so the pointer is cleared and set again only
    // if this build makes a new button.
    m_more = nullptr;
    // The indicator is for an empty list only; once rows are shown, the button below signals the
    // loading.
    if (m_loading && m_articles.isEmpty())
        children << new LoadingIndicator;
    auto *card = new NewsCard;
    for (int i = 0; i < m_articles.size(); ++i) {
        if (i > 0)
            card->addDivider();
        // Copied for the callback, so a tap opens the right article even if m_articles has been
        // replaced since the row was made.
        const qint64 id = m_articles[i].id;
        card->column()->addWidget(new NewsRow(m_articles[i], [this, id] { openArticle(id); }));
    }
    const bool wide = window() && wide_layout::atLeast(window()->width());
    children << centred(card, wide ? 16 : 0);
    if (showsLoadMore()) {
        PrimaryButtonOptions o;
        o.title = QStringLiteral("Загрузить еще");
        // While loading, the button stays in place and shows the progress; loadMore() ignores taps
        // during that time.
        o.isLoading = m_loading;
        m_more = new PrimaryButton([this] { loadMore(); }, o);
        m_more->setObjectName(QStringLiteral("newsLoadMore"));
        auto *box = new QWidget;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(16, 14, 16, 20);
        row->addWidget(m_more);
        children << box;
    }
    m_page->setChildren(children);
}
