/*
 * Turns a message's JSON into a ChatMessage and draws it as a bubble with text or a picture, the
 * time and a read mark. getWidget() decides between text and picture and wires the taps;
 * ChatBubble then measures and paints itself. The static size functions do the same arithmetic
 * without a widget, so sizes can be worked out before a bubble exists. Measuring and painting
 * share the constants below and have to change together.
 */
#include "src/messages/parts/chat_message.h"

#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/json_kit.h"
#include "src/shared/chat_message_border.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/network_image.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr char32_t kDoneAll = 0xE877;
// A cheap substring test that spares ordinary messages the regular expression in imageTag().
const QString kImageMarker = QStringLiteral("<img class='chat-message-image'");
constexpr int kTop = 10;
constexpr int kBottom = 8;
constexpr int kGap = 4;
constexpr int kMetaHeight = 16;
constexpr int kMarkSize = 16;
constexpr QSize kImageSize(200, 150);

// A click on a widget that has no click of its own.
class TapFilter : public QObject
{
public:
    TapFilter(QObject *parent, std::function<void()> onTap) : QObject(parent), m_onTap(std::move(onTap)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Returning true consumes the release, so a tap on the picture does not also reach the
        // bubble's mouseReleaseEvent.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

const QFont &textFont()
{
    // Built on first use rather than at program start, because fonts and their metrics need the
    // application object to exist.
    static const QFont font = fonts::text(15);
    return font;
}

const QFont &timeFont()
{
    static const QFont font = fonts::text(12, 400, true);
    return font;
}

const QFontMetrics &textMetrics()
{
    static const QFontMetrics metrics(textFont());
    return metrics;
}

} // namespace

// A negative maxWidth means 500 in the size hints but sets no hard maximum on the widget. Only
// outgoing bubbles get a long press, which reports the message whether or not it is selected; a
// plain tap reports it only while selected.
ChatBubble::ChatBubble(const ChatMessage &message, bool dark, bool outgoing, int maxWidth, bool isSelected,
                       std::function<void(const ChatMessage &)> onSelected, QWidget *parent)
    : QWidget(parent), m_message(message), m_dark(dark), m_outgoing(outgoing), m_maxWidth(maxWidth < 0 ? 500 : maxWidth),
      m_isSelected(isSelected), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("chatBubble"));
    m_time = ru_date::Hm(message.createdAt.toLocalTime());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts call heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (maxWidth >= 0)
        setMaximumWidth(maxWidth);
    if (m_outgoing)
        new LongPress(this, [this] {
            if (m_onSelected)
                m_onSelected(m_message);
        });
}

// The wider 20 is on the right for outgoing and on the left for incoming; the sum is 34 either
// way, so widths do not depend on the side.
QMargins ChatBubble::padding(bool outgoing) { return outgoing ? QMargins(14, kTop, 20, kBottom) : QMargins(20, kTop, 14, kBottom); }

QColor ChatBubble::textColor() const { return (m_outgoing || m_dark) ? QColor(Qt::white) : QColor(Qt::black); }

QColor ChatBubble::readMarkColor() const { return m_outgoing ? QColor(Qt::white) : Theme::instance()->colors().text; }

// Call this before the bubble is measured, as getWidget() does: the height cached by
// heightForWidth() is not cleared here. The bubble becomes the parent and so the owner of the
// image.
void ChatBubble::setImage(NetworkImage *image)
{
    m_image = image;
    image->setParent(this);
    image->setFixedSize(kImageSize);
    updateGeometry();
}

int ChatBubble::metaWidth(const QString &time, bool received)
{
    static const QFontMetrics metrics(timeFont());
    // A time 30 wide takes 32, or 52 with the read mark and its gap.
    return metrics.horizontalAdvance(time) + 2 + (received ? kGap + kMarkSize : 0);
}

int ChatBubble::textWidth(const QString &content)
{
    int natural = 0;
    // The widest line decides. The extra 2 is slack against wrapping a line that just fits.
    for (const QString &line : content.split(QLatin1Char('\n')))
        natural = qMax(natural, textMetrics().horizontalAdvance(line) + 2);
    return natural;
}

// Must agree with sizeHint(). With the limit at 500 the room is 466: text 100 wide gives 134, text
// 600 wide gives 500. textWidth is ignored for a picture, and the time row sets the least content
// width.
int ChatBubble::preferredWidth(const ChatMessage &message, bool outgoing, bool image, int maxWidth, int textWidth)
{
    const QMargins pad = padding(outgoing);
    const int room = (maxWidth < 0 ? 500 : maxWidth) - pad.left() - pad.right();
    const int content = image ? kImageSize.width() : textWidth;
    return qMin(qMax(content, metaWidth(ru_date::Hm(message.createdAt.toLocalTime()), message.received)), room) + pad.left()
           + pad.right();
}

int ChatBubble::heightFor(const ChatMessage &message, bool outgoing, bool image, int width, int textWidth)
{
    const QMargins pad = padding(outgoing);
    const int inner = qMax(1, width - pad.left() - pad.right());
    int content = kImageSize.height();
    if (!image) {
        // Text that fits on one line skips the costlier wrapped measurement. textWidth must
        // therefore come from textWidth() for this same content. A picture bubble is 10 + 150 + 4
        // + 16 + 8 = 188 high.
        const bool oneLine = !message.content.contains(QLatin1Char('\n')) && textWidth <= inner;
        content = oneLine ? textMetrics().height()
                          : textMetrics().boundingRect(QRect(0, 0, inner, 1 << 20), Qt::TextWordWrap, message.content).height();
    }
    return pad.top() + content + kGap + kMetaHeight + pad.bottom();
}

QSize ChatBubble::sizeHint() const
{
    const QMargins pad = padding();
    const int room = m_maxWidth - pad.left() - pad.right();
    int content = kImageSize.width();
    if (!m_image) {
        // A negative m_natural means not measured yet. The text of a bubble is measured once and
        // the result reused here and in heightForWidth().
        if (m_natural < 0)
            m_natural = textWidth(m_message.content);
        content = m_natural;
    }
    const int width = qMin(qMax(content, metaWidth()), room) + pad.left() + pad.right();
    return QSize(width, heightForWidth(width));
}

QSize ChatBubble::minimumSizeHint() const
{
    const QMargins pad = padding();
    // At a limit of 500 this gives 94 for text and 234 for a picture.
    return QSize(qMin(m_image ? kImageSize.width() : 60, m_maxWidth) + pad.left() + pad.right(), kTop + kMetaHeight + kBottom);
}

int ChatBubble::heightForWidth(int width) const
{
    // Layouts ask again and again for the same width.
    if (width == m_measuredWidth)
        return m_measuredHeight;
    m_measuredWidth = width;
    if (!m_image && m_natural < 0)
        m_natural = textWidth(m_message.content);
    m_measuredHeight = heightFor(m_message, m_outgoing, m_image != nullptr, width, m_natural);
    return m_measuredHeight;
}

QRect ChatBubble::contentRect() const { return rect().marginsRemoved(padding()); }

void ChatBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_image) {
        const QRect box = contentRect();
        // QRect::right() is the last pixel inside, so 1 is added to reach the edge before
        // subtracting the picture's width.
        m_image->move(m_outgoing ? box.right() + 1 - kImageSize.width() : box.left(), box.top());
    }
}

void ChatBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ChatMessageBorder border(ChatMessageBorder::Radii::circular(20), 1, m_outgoing);
    // White body text needs the deep accent: the accent's own shade gives about 3:1.
    QColor fill = m_outgoing ? Theme::instance()->colors().accentDeep : Theme::instance()->colors().text;
    if (!m_outgoing)
        fill.setAlphaF(0.08); // the faint fill of a control without an action
    p.fillPath(border.getOuterPath(QRectF(rect())), fill);

    const QRect box = contentRect();
    p.setPen(textColor());
    // The picture is a child widget that paints itself, so only text is drawn here.
    if (!m_image) {
        p.setFont(textFont());
        // Text reads from the left on both sides; only the time follows the bubble's side.
        p.drawText(QRect(box.left(), box.top(), box.width(), box.height() - kGap - kMetaHeight),
                   int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), m_message.content);
    }
    // The time, in italics, and the read mark.
    const QRect meta(box.left(), box.bottom() + 1 - kMetaHeight, box.width(), kMetaHeight);
    const int width = metaWidth();
    // The row is aligned as a whole: with a box from 14 to 214 and a width of 52, an outgoing time
    // starts at 162 and the mark fills 198 to 214.
    int x = m_outgoing ? meta.right() + 1 - width : meta.left();
    p.setFont(timeFont());
    p.drawText(QRect(x, meta.top(), width, meta.height()), int(Qt::AlignLeft | Qt::AlignVCenter), m_time);
    if (m_message.received) {
        x += width - kMarkSize;
        Icons::paint(&p, QRectF(x, meta.top(), kMarkSize, kMarkSize), Icons::rounded(kDoneAll), kMarkSize, readMarkColor());
    }
}

void ChatBubble::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap acts only on a selected message.
    if (event->button() == Qt::LeftButton && m_isSelected && m_onSelected)
        m_onSelected(m_message);
}

ChatMessage ChatMessage::fromJson(const QJsonObject &json)
{
    ChatMessage m;
    m.id = jsonkit::requireInt(json, QStringLiteral("id"));
    m.content = jsonkit::requireString(json, QStringLiteral("content"));
    m.createdAt = jsonkit::requireUtcDateTime(json, QStringLiteral("created_at"));
    // Only the number 1 counts as true for both flags. A missing key, a JSON true or the string
    // "1" makes toInt() return 0, hence false.
    m.received = json.value(QStringLiteral("received")).toInt() == 1;
    m.outgoing = json.value(QStringLiteral("is_outgoing")).toInt() == 1;
    return m;
}

bool ChatMessage::isImageCandidate(const QString &content) { return content.contains(kImageMarker); }

// Keep this the same test as in getWidget(). The static size functions are told whether there is a
// picture, and a different answer would reserve the wrong height.
bool ChatMessage::showsImage() const
{
    const std::optional<ChatImageTag> tag = imageTag(content);
    return tag && !servicePathUrl(tag->preview).isEmpty() && !servicePathUrl(tag->original).isEmpty();
}

std::optional<ChatImageTag> ChatMessage::imageTag(const QString &content)
{
    if (!isImageCandidate(content))
        return std::nullopt;
    // The attribute order and single quotes must match exactly, but the tag may stand anywhere in
    // the text and the first match is used. Group 1 is the whole tag, so the data-original path is
    // group 2 and the src path is group 3.
    static const QRegularExpression tag(QStringLiteral("(<img class='chat-message-image' data-original='([^']*)' src='([^']*)'>)"));
    const QRegularExpressionMatch match = tag.match(content);
    if (!match.hasMatch())
        return std::nullopt;
    return ChatImageTag{match.captured(2), match.captured(3)};
}

// The bubble is returned without a parent, so the caller has to place it in a layout or own it.
// Both addresses must resolve for a picture; if either comes back empty, the raw content is shown
// as text.
ChatBubble *ChatMessage::getWidget(bool dark, bool outgoing, int maxWidth, bool isSelected,
                                   std::function<void(const QString &)> onImageTap,
                                   std::function<void(const ChatMessage &)> onSelected) const
{
    auto *bubble = new ChatBubble(*this, dark, outgoing, maxWidth, isSelected, std::move(onSelected));
    // Any partner can type a tag: only paths on the service host make a picture, else it is text.
    const std::optional<ChatImageTag> tag = imageTag(content);
    const QString previewUrl = tag ? servicePathUrl(tag->preview) : QString();
    const QString original = tag ? servicePathUrl(tag->original) : QString();
    if (!previewUrl.isEmpty() && !original.isEmpty()) {
        auto *image = new NetworkImage(bubble);
        image->setObjectName(QStringLiteral("chatImage"));
        image->setFit(NetworkImage::Fit::Cover);
        image->setCornerRadius(12);
        image->setUrl(QUrl(previewUrl));
        // Without a callback the picture is still shown but takes no taps, keyboard activation or
        // focus ring.
        if (onImageTap) {
            image->setCursor(Qt::PointingHandCursor);
            // Captured by value, because the handlers outlive this call. The bubble shows the
            // preview, while a tap passes on the original's address.
            const auto open = [onImageTap, original] { onImageTap(original); };
            image->installEventFilter(new TapFilter(image, open));
            new KeyboardTap(image, open);
            new FocusRing(image, 12);
        }
        bubble->setImage(image);
    }
    return bubble;
}
