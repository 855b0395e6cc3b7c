/*
 * Places items from left to right and starts a new row when the next one would cross the right
 * edge. One routine both measures and places: heightForWidth() runs it without touching the items,
 * setGeometry() runs it to move them, so the promised height matches the rows laid out at that
 * width. Hidden widgets take no room. The layout owns its items until takeAt() hands one over.
 */
#include "flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing, int runSpacing)
    : QLayout(parent), m_spacing(spacing), m_runSpacing(runSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const { return minimumSize(); }

// The widest and the tallest single item rather than a sum, since rows can wrap down to one item
// each.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // The placed items of the current row, set once its height is known.
    QList<QPair<QLayoutItem *, QRect>> row;
    const auto finishRow = [&] {
        if (apply)
            for (auto &[item, geometry] : row) {
                if (m_equalRowHeights)
                    geometry.setHeight(rowHeight);
                item->setGeometry(geometry);
            }
        row.clear();
    };
    for (QLayoutItem *item : m_items) {
        if (item->widget() && item->widget()->isHidden())
            continue;
        QSize size = item->sizeHint();
        // Wider than the row: it takes the row and, if it can, grows in height to fit.
        size.setWidth(std::min(size.width(), area.width()));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        // QRect::right() is x + width - 1, hence the + 1: in an area 100 wide from 0, an item
        // ending at 100 fits and one ending at 101 wraps. An item at the row's start never wraps,
        // which would leave an empty row.
        if (x > area.x() && x + size.width() > area.right() + 1) {
            finishRow();
            x = area.x();
            y += rowHeight + m_runSpacing;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), size)});
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    finishRow();
    // Rows of 20 and 30 with a run spacing of 5 and no margins give 25 + 30 = 55.
    return y + rowHeight - rect.y() + m.bottom();
}
