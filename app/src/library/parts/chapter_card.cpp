/*
 * Builds the panels that hold chapter lists. A card stacks rows with a divider between neighbours
 * and paints its own background, the column around it supplies vertical space, and a row paints a
 * faint wash while hovered, pressed or focused. Card and column compare their own width with the
 * same threshold, so rounded corners and outer space appear together when the card fills the
 * column.
 */
#include "src/library/parts/chapter_card.h"

#include "src/shared/divider.h"
#include "src/shared/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int wideColumn = 700;
constexpr qreal cardRadius = 12;

} // namespace

ChapterCard::ChapterCard(bool framed, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_framed(framed)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    Theme::watch(this);
}

void ChapterCard::addRow(QWidget *row)
{
    // The divider goes in ahead of a row and not after it, so none trails the last row.
    if (m_rows > 0)
        m_layout->addWidget(new Divider);
    m_layout->addWidget(row);
    ++m_rows;
}

bool ChapterCard::isRounded() const
{
    return m_framed && width() >= wideColumn;
}

void ChapterCard::paintEvent(QPaintEvent *)
{
    if (!m_framed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &colors = Theme::of(this)->colors();
    if (!isRounded()) {
        painter.fillRect(rect(), colors.surface);
        return;
    }
    QPainterPath path;
    // The half-pixel inset centres the 1-pixel pen inside the widget, so the border isn't cut at
    // its edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    painter.fillPath(path, colors.surface);
    painter.setPen(QPen(colors.divider, 1));
    painter.drawPath(path);
}

ChapterColumn::ChapterColumn(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ChapterColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int space = width() >= wideColumn ? 20 : 0;
    // Setting margins invalidates the layout, so they are written only when the value changes.
    if (m_layout->contentsMargins().top() != space)
        m_layout->setContentsMargins(0, space, 0, space);
}

ChapterRow::ChapterRow(QWidget *parent) : TapArea(parent)
{
    setOnTap([this] { emit clicked(); });
}

void ChapterRow::paintEvent(QPaintEvent *)
{
    if (!isHovered() && !isPressed() && !hasFocus())
        return;
    QColor wash = Theme::of(this)->colors().text;
    wash.setAlphaF(isPressed() ? 0.10 : 0.05);
    QPainter(this).fillRect(rect(), wash);
}
