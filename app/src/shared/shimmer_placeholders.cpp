/*
 * Both widgets work alike: a ticker runs from show to hide, and each paint fills the widget's
 * shape through shimmer::paint() with a pair of greys. Light or dark is settled in the
 * constructor, so a theme change needs new placeholders.
 */
#include "src/shared/shimmer_placeholders.h"

#include "src/shared/chat_message_border.h"
#include "src/shared/fonts.h"
#include "toolkit/shimmer.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QFontMetrics>
#include <QPainter>

namespace shimmer_colors {
QColor base(bool dark) { return QColor::fromRgba(dark ? 0xFF424242 : 0xFFE0E0E0); }
QColor highlight(bool dark) { return QColor::fromRgba(dark ? 0xFF616161 : 0xFFEEEEEE); }
} // namespace shimmer_colors

TextShimmerPlaceholder::TextShimmerPlaceholder(bool dark, int height, int width, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_ticker(new FrameTicker(this))
{
    setFixedHeight(height);
    if (width > 0)
        setFixedWidth(width);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TextShimmerPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPainterPath block;
    block.addRoundedRect(QRectF(rect()), 10, 10);
    shimmer::paint(&p, block, QRectF(rect()), shimmer_colors::base(m_dark), shimmer_colors::highlight(m_dark));
}

// Stopped again in hideEvent(), so a hidden placeholder asks for no frames.
void TextShimmerPlaceholder::showEvent(QShowEvent *) { m_ticker->setRunning(true); }
void TextShimmerPlaceholder::hideEvent(QHideEvent *) { m_ticker->setRunning(false); }

namespace {
// The dummy label "sss" with 18 above and below.
int bubbleHeight(int minimum)
{
    const QFontMetrics fm(fonts::text(14));
    return qMax(minimum, fm.height() + 36);
}
} // namespace

MessageShimmerPlaceholder::MessageShimmerPlaceholder(bool dark, int width, int height, bool outgoing, QWidget *parent)
    : QWidget(parent), m_dark(dark), m_width(width), m_height(height), m_outgoing(outgoing), m_ticker(new FrameTicker(this))
{
    setFixedHeight(bubbleHeight(qMax(40, height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row may grow but not shrink below the bubble, which would push an outgoing bubble past
    // the left edge.
    setMinimumWidth(width);
}

QRect MessageShimmerPlaceholder::bubbleRect() const
{
    // Outgoing bubbles stand at the right: 250 wide in a row of 400 starts at 150.
    const int x = m_outgoing ? width() - m_width : 0;
    return QRect(x, 0, m_width, height());
}

void MessageShimmerPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ChatMessageBorder border(ChatMessageBorder::Radii::circular(20), 0.8, m_outgoing);
    const QRectF bubble = QRectF(bubbleRect());
    shimmer::paint(&p, border.getOuterPath(bubble), bubble, shimmer_colors::base(m_dark), shimmer_colors::highlight(m_dark));
}

void MessageShimmerPlaceholder::showEvent(QShowEvent *) { m_ticker->setRunning(true); }
void MessageShimmerPlaceholder::hideEvent(QHideEvent *) { m_ticker->setRunning(false); }
