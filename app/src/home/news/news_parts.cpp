/*
 * Formats article dates, passes a received unread value to the default store, and draws the card
 * that holds news rows. Rows and dividers go into the same column layout, so they appear in the
 * order they are added.
 */
#include "src/home/news/news_parts.h"

#include "src/classes/date_format.h"
#include "src/classes/store_keys.h"
#include "src/shared/divider.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/key_value_store.h"
#include "toolkit/squircle.h"

#include <QJsonValue>
#include <QPainter>
#include <QVBoxLayout>

namespace news_parts {

QString dateText(const std::optional<QDateTime> &createdAt)
{
    if (!createdAt || !createdAt->isValid())
        return QString();
    return ru_date::format(createdAt->toLocalTime(), QStringLiteral("dd MMMM yyyy"));
}

void storeUnread(const QJsonValue &unread)
{
    // An undefined value leaves the stored one as it was. A JSON null is not undefined, so it is
    // written.
    if (!unread.isUndefined())
        KeyValueStore::get(store_keys::defaultStore).write(store_keys::news, unread);
}

} // namespace news_parts

NewsCard::NewsCard(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("newsCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    Theme::watch(this);
}

void NewsCard::addDivider() { m_column->addWidget(new Divider); }

// The width of the top-level window decides the shape, not the card's own width.
bool NewsCard::wide() const { return window() && wide_layout::atLeast(window()->width()); }

void NewsCard::paintEvent(QPaintEvent *)
{
    paintPageCard(this, wide(), 14);
}
