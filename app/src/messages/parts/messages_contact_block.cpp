/*
 * Reads a conversation's record from JSON and shows it as a row with avatar, name, date, last
 * message and unread count. A tap pushes the conversation's route and hands the list's callback to
 * the router for the way back; a long press opens the user's card with the last message drawn as a
 * bubble. Each row keeps its own copy of the record, so open() and showCard() work without the
 * list it came from.
 */
#include "src/messages/parts/messages_contact_block.h"

#include "src/classes/date_format.h"
#include "src/classes/json_kit.h"
#include "src/classes/schedule_records.h"
#include "src/messages/parts/chat_message.h"
#include "src/schedule/events/parts/user_info_view.h"
#include "src/shared/avatar.h"
#include "src/shared/divider.h"
#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Falls back when the key is missing, null or not a string; an empty string counts as a value and
// is returned as it is.
QString textOr(const QJsonObject &json, const QString &key, const QString &fallback)
{
    const QJsonValue v = json.value(key);
    return v.isString() ? v.toString() : fallback;
}

// Accepts JSON numbers only: a missing key or the text "7" gives 0. The value passes through a
// double, which is exact for whole numbers up to 2^53, and a fraction is cut off.
qint64 intOr(const QJsonObject &json, const QString &key)
{
    const QJsonValue v = json.value(key);
    return v.isDouble() ? qint64(v.toDouble()) : 0;
}


class UnreadBadge : public QWidget
{
public:
    explicit UnreadBadge(int count) : m_text(QString::number(count))
    {
        setObjectName(QStringLiteral("chatUnread"));
        // The width is the text plus 5 pixels on each side, but at least the height of 20, so a
        // narrow digit sits in a circle: text 7 wide gives 20, text 20 wide gives 30.
        const int w = qMax(20, QFontMetrics(fonts::text(11, 700)).horizontalAdvance(m_text) + 10);
        setFixedSize(w, 20);
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromRgba(0xFFEF5350));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        p.setPen(Qt::white);
        p.setFont(fonts::text(11, 700));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

} // namespace

ChatData ChatData::fromJson(const QJsonObject &json)
{
    ChatData d;
    d.lastDate = jsonkit::requireUtcDateTime(json, QStringLiteral("last_date"));
    d.lastMessage = jsonkit::requireString(json, QStringLiteral("last_message"));
    // Only the number 1 means outgoing; toInt() returns 0 for a missing key and also for a JSON
    // true.
    d.lastOutgoing = json.value(QStringLiteral("last_is_outgoing")).toInt() == 1;
    d.lastId = jsonkit::requireInt(json, QStringLiteral("last_id"));
    // The fields read through textOr() and intOr() may be absent without failing the record,
    // unlike the date, text and id of the last message above.
    d.chatName = textOr(json, QStringLiteral("chat_name"), QStringLiteral("Нет имени"));
    d.chatId = intOr(json, QStringLiteral("chat_id"));
    d.permissionLevel = int(intOr(json, QStringLiteral("permission_level")));
    d.chatImage = textOr(json, QStringLiteral("chat_image"), QString());
    // The count's text as a whole number, whatever JSON type it came in ("2.5" is none).
    d.unreadCount = int(jsonkit::intFromText(json, QStringLiteral("unread_count")).value_or(0));
    return d;
}

QString ChatData::preview() const
{
    return ChatMessage::isImageCandidate(lastMessage) ? QStringLiteral("Изображение") : lastMessage;
}

MessagesContactBlock::MessagesContactBlock(const ChatData &chatData, std::function<void()> onReturn, QWidget *parent)
    : QWidget(parent), m_chatData(chatData), m_onReturn(std::move(onReturn))
{
    setObjectName(QStringLiteral("chatRow"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *area = new TapArea;
    area->setPressedOverlay(QColor(0, 0, 0, 20));
    outer->addWidget(area);
    auto *row = new QHBoxLayout(area);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(new Avatar(chatData.chatImage, 48, 12));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *first = new QHBoxLayout;
    // The labels get colours as functions that read the theme when called, not as values fixed
    // while the row is built.
    auto text = [] { return Theme::instance()->colors().text; };
    auto *name = new TextLabel(chatData.chatName, fonts::text(15, 600), text);
    name->setObjectName(QStringLiteral("chatName"));
    name->setElide(true);
    // The stretch of 1 gives the name all the width the date leaves, and eliding shortens a long
    // name instead of pushing the date out.
    first->addWidget(name, 1);
    auto *date = new TextLabel(ru_date::format(chatData.lastDate.toLocalTime(), QStringLiteral("d MMMM y, HH:mm")), fonts::text(12),
                               [] { return Theme::instance()->colors().textMuted; });
    date->setObjectName(QStringLiteral("chatDate"));
    date->setWordWrap(false);
    first->addWidget(date);
    texts->addLayout(first);
    auto *second = new QHBoxLayout;
    auto *last = new TextLabel(chatData.preview(), fonts::text(14), [] { return Theme::instance()->colors().textMuted; });
    last->setObjectName(QStringLiteral("chatLast"));
    last->setElide(true);
    second->addWidget(last, 1);
    if (chatData.unreadCount > 0)
        second->addWidget(new UnreadBadge(chatData.unreadCount));
    texts->addLayout(second);
    row->addLayout(texts, 1);
    area->setOnTap([this] { open(); });
    area->setOnLongPress([this] { showCard(); });
}

void MessagesContactBlock::open()
{
    Router *router = Router::of(this);
    if (!router)
        return;
    // Relative to the page: "/messages/7" from the list, "/messages/search/7" from the search.
    auto onReturn = m_onReturn;
    // The callback captures a copy of m_onReturn and not this, because the list may have rebuilt
    // its rows, destroying this one, before the conversation closes.
    router->push(QString::number(m_chatData.chatId), [onReturn](const QVariant &) {
        if (onReturn)
            onReturn();
    });
}

// Builds the card from the row's record alone, without a request: the chat id and name stand in as
// the user's, and the caption and bubble travel as the child in the options.
void MessagesContactBlock::showCard()
{
    ScheduleUser user;
    user.id = m_chatData.chatId;
    user.name = m_chatData.chatName;
    user.image = m_chatData.chatImage;
    user.permissionLevel = m_chatData.permissionLevel;
    auto *child = new QWidget;
    child->setObjectName(QStringLiteral("chatLastMessage"));
    auto *column = new QVBoxLayout(child);
    column->setContentsMargins(0, 0, 0, 0);
    auto *caption = new TextLabel(QStringLiteral("Последнее сообщение от\n") + ru_date::format(m_chatData.lastDate.toLocalTime(), QStringLiteral("d MMMM y")),
                                  fonts::text(13), [] { return Theme::instance()->colors().textMuted; });
    caption->setObjectName(QStringLiteral("chatLastCaption"));
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    // received keeps its default of false, so the bubble shows no read mark; the record does not
    // say whether the message was read. The -1 below leaves the bubble's width unlimited.
    ChatMessage message;
    message.id = m_chatData.lastId;
    message.content = m_chatData.lastMessage;
    message.createdAt = m_chatData.lastDate;
    message.outgoing = m_chatData.lastOutgoing;
    column->addWidget(message.getWidget(Theme::instance()->isDark(), m_chatData.lastOutgoing, -1), 0,
                      m_chatData.lastOutgoing ? Qt::AlignRight : Qt::AlignLeft);
    UserInfoOptions options;
    options.child = child;
    showUserInfo(user, this, options);
}

// Each row gets its own copy of onReturn, so closing a conversation opened from any of them runs
// the same action.
void addContactRows(QVBoxLayout *layout, const QList<ChatData> &rows, std::function<void()> onReturn)
{
    for (const ChatData &row : rows) {
        layout->addWidget(new MessagesContactBlock(row, onReturn));
        layout->addWidget(new Divider);
    }
}
