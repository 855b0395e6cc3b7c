#include "src/messages/parts/chat_message.h"

#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/json_kit.h"
#include "src/shared/chat_message_border.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/network_image.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

constexpr char32_t kDoneAll = 0xE877;
const QString kImageMarker = QStringLiteral("<img class='chat-message-image'");


// A click on a widget that has no click of its own.
class TapFilter : public QObject
{
public:
    TapFilter(QObject *parent, std::function<void()> onTap) : QObject(parent), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

class Bubble : public QWidget
{
public:
    Bubble(const ChatMessage &message, bool dark, bool outgoing, bool isSelected,
           std::function<void(const ChatMessage &)> onSelected)
        : m_message(message), m_dark(dark), m_outgoing(outgoing), m_isSelected(isSelected), m_onSelected(std::move(onSelected))
    {
        setObjectName(QStringLiteral("chatBubble"));
        if (m_outgoing)
            new LongPress(this, [this] {
                if (m_onSelected)
                    m_onSelected(m_message);
            });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ChatMessageBorder border(ChatMessageBorder::Radii::circular(20), 1, m_outgoing);
        QColor fill = m_outgoing ? QColor(0, 0x98, 0xB8, 230) : Theme::of(this)->colors().text;
        if (!m_outgoing)
            fill.setAlphaF(0.08);
        p.fillPath(border.getOuterPath(QRectF(rect())), fill);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_isSelected && m_onSelected)
            m_onSelected(m_message);
    }

private:
    ChatMessage m_message;
    bool m_dark;
    bool m_outgoing;
    bool m_isSelected;
    std::function<void(const ChatMessage &)> m_onSelected;
};

} // namespace

ChatMessage ChatMessage::fromJson(const QJsonObject &json)
{
    ChatMessage m;
    m.id = jsonkit::requireInt(json, QStringLiteral("id"));
    m.content = jsonkit::requireString(json, QStringLiteral("content"));
    m.createdAt = jsonkit::requireUtcDateTime(json, QStringLiteral("created_at"));
    m.received = json.value(QStringLiteral("received")).toInt() == 1;
    m.outgoing = json.value(QStringLiteral("is_outgoing")).toInt() == 1;
    return m;
}

bool ChatMessage::isImageCandidate(const QString &content) { return content.contains(kImageMarker); }

std::optional<ChatImageTag> ChatMessage::imageTag(const QString &content)
{
    if (!isImageCandidate(content))
        return std::nullopt;
    static const QRegularExpression tag(QStringLiteral("(<img class='chat-message-image' data-original='([^']*)' src='([^']*)'>)"));
    const QRegularExpressionMatch match = tag.match(content);
    if (!match.hasMatch())
        return std::nullopt;
    return ChatImageTag{match.captured(2), match.captured(3)};
}

QWidget *ChatMessage::getWidget(bool dark, bool outgoing, int maxWidth, bool isSelected,
                                std::function<void(const QString &)> onImageTap,
                                std::function<void(const ChatMessage &)> onSelected) const
{
    auto *bubble = new Bubble(*this, dark, outgoing, isSelected, std::move(onSelected));
    if (maxWidth >= 0)
        bubble->setMaximumWidth(maxWidth);
    auto *column = new QVBoxLayout(bubble);
    column->setContentsMargins(outgoing ? 14 : 20, 10, outgoing ? 20 : 14, 8);
    column->setSpacing(4);
    const Qt::Alignment side = outgoing ? Qt::AlignRight : Qt::AlignLeft;
    const QColor textColor = (outgoing || dark) ? QColor(Qt::white) : QColor(Qt::black);
    // Any partner can type a tag: only paths on the service host make a picture, else it is text.
    const std::optional<ChatImageTag> tag = imageTag(content);
    const QString previewUrl = tag ? servicePathUrl(tag->preview) : QString();
    const QString original = tag ? servicePathUrl(tag->original) : QString();
    if (!previewUrl.isEmpty() && !original.isEmpty()) {
        auto *image = new NetworkImage(bubble);
        image->setObjectName(QStringLiteral("chatImage"));
        image->setFit(NetworkImage::Fit::Cover);
        image->setFixedSize(200, 150);
        image->setUrl(QUrl(previewUrl));
        image->setCursor(Qt::PointingHandCursor);
        if (onImageTap)
            image->installEventFilter(new TapFilter(image, [onImageTap, original] { onImageTap(original); }));
        column->addWidget(image, 0, side);
    } else {
        auto *text = new TextLabel(content, fonts::text(15), [textColor] { return textColor; });
        text->setObjectName(QStringLiteral("chatText"));
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        text->setAlignment(side);
        // A wrapping label guesses a narrow width: let a short text keep one line.
        const QFontMetrics metrics(text->font());
        int natural = 0;
        for (const QString &line : content.split(QLatin1Char('\n')))
            natural = qMax(natural, metrics.horizontalAdvance(line) + 2);
        const int room = (maxWidth >= 0 ? maxWidth : 500) - column->contentsMargins().left() - column->contentsMargins().right();
        text->setMinimumWidth(qMin(natural, room));
        column->addWidget(text);
    }
    auto *meta = new QHBoxLayout;
    meta->setSpacing(4);
    if (outgoing)
        meta->addStretch();
    QFont italic = fonts::text(12, 400, true);
    auto *time = new TextLabel(ru_date::Hm(createdAt.toLocalTime()), italic, [textColor] { return textColor; });
    time->setObjectName(QStringLiteral("chatTime"));
    time->setWordWrap(false);
    meta->addWidget(time);
    if (received) {
        auto *mark = new QLabel;
        mark->setObjectName(QStringLiteral("chatRead"));
        mark->setPixmap(Icons::pixmap(Icons::rounded(kDoneAll), 16, outgoing ? QColor(Qt::white) : Theme::instance()->colors().text));
        meta->addWidget(mark);
    }
    if (!outgoing)
        meta->addStretch();
    column->addLayout(meta);
    return bubble;
}
