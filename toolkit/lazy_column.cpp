/*
 * Shows a column of rows whose heights are known from a callback before their widgets exist.
 * layOut() turns the heights into row positions, range() finds the rows in a vertical span, and
 * place() builds, positions and drops widgets to match. Scrolling, moving, resizing and showing
 * lead to place(). When isWhole() holds, all rows are built and kept; otherwise only those near
 * the view are. Clearing m_tops is how a change of count or height forces a new layout.
 */
#include "toolkit/lazy_column.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <algorithm>

LazyColumn::LazyColumn(int count, Height height, Make make, int buildAllUpTo, QWidget *parent)
    : QWidget(parent), m_count(qMax(0, count)), m_height(std::move(height)), m_make(std::move(make)), m_buildAllUpTo(buildAllUpTo)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (isWhole()) {
        for (int i = 0; i < m_count; ++i)
            built(i);
    }
}

void LazyColumn::setCount(int count)
{
    count = qMax(0, count);
    if (count == m_count)
        return;
    // Going from 10 rows to 6 drops the built ones from index 6 on; earlier rows keep their
    // widgets and are not made again.
    for (auto it = m_built.lowerBound(count); it != m_built.end();) {
        it.value()->hide();
        it.value()->deleteLater();
        it = m_built.erase(it);
    }
    m_count = count;
    m_tops.clear();
    if (isWhole()) {
        for (int i = 0; i < m_count; ++i)
            built(i);
    } else if (isVisible()) {
        // A column that was whole until now has no view yet, because watchView() returns early for
        // those.
        watchView();
    }
    updateGeometry();
    if (isVisible())
        place();
}

void LazyColumn::remake(int index)
{
    if (QWidget *row = m_built.take(index)) {
        row->hide();
        row->deleteLater();
    }
    m_tops.clear(); // its height may have changed
    updateGeometry();
    if (isWhole())
        built(index);
    if (isVisible())
        place();
}

int LazyColumn::heightForWidth(int width) const
{
    layOut(width);
    return contentsMargins().top() + m_tops.last() + contentsMargins().bottom();
}

QSize LazyColumn::sizeHint() const { return QSize(m_preferredWidth, heightForWidth(width() > 0 ? width() : m_preferredWidth)); }

void LazyColumn::resizeEvent(QResizeEvent *) { place(); }

void LazyColumn::moveEvent(QMoveEvent *)
{
    // A move changes which rows lie near the view, but not where they sit inside the column, so a
    // whole column has nothing to do.
    if (!isWhole())
        place();
}

void LazyColumn::showEvent(QShowEvent *)
{
    // place() does nothing for a partial column without m_view, so this must come first.
    watchView();
    place();
}

bool LazyColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Resize)
        place();
    return false;
}

void LazyColumn::layOut(int width) const
{
    if (width == m_laidWidth && !m_tops.isEmpty())
        return;
    m_laidWidth = width;
    // One extra entry holds the total, so heights 20, 30, 10 give 0, 20, 50, 60 and row i ends at
    // entry i + 1. With no rows the list is just 0, which keeps last() valid.
    m_tops.resize(m_count + 1);
    int y = 0;
    for (int i = 0; i < m_count; ++i) {
        m_tops[i] = y;
        y += m_height(i, width);
    }
    m_tops.last() = y;
}

QWidget *LazyColumn::built(int index)
{
    QWidget *&row = m_built[index];
    if (!row) {
        row = m_make(index);
        row->setParent(this);
    }
    return row;
}

void LazyColumn::watchView()
{
    // Stopping once a view is known also prevents a second scroll bar connection.
    if (m_view || isWhole())
        return;
    for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p)) {
            m_view = area->viewport();
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
            break;
        }
    }
    if (!m_view)
        m_view = window();
    m_view->installEventFilter(this);
}

// Gives the half-open row range touching a span, in the column's own coordinates. With tops 0, 20,
// 50, 60 and no margin, the span 25 to 55 gives from 1 and to 3: row 1 began at 20 and is still
// partly inside. The total at the end is left out of both searches.
void LazyColumn::range(int top, int bottom, int *from, int *to) const
{
    const int offset = contentsMargins().top();
    *from = qMax(0, int(std::upper_bound(m_tops.begin(), m_tops.end() - 1, top - offset) - m_tops.begin()) - 1);
    *to = int(std::lower_bound(m_tops.begin(), m_tops.end() - 1, bottom - offset) - m_tops.begin());
}

void LazyColumn::place()
{
    const int width = this->width();
    // Needed even after heightForWidth(), which may have filled m_tops for another width.
    layOut(width);
    int from = 0;
    int to = m_count;
    if (!isWhole()) {
        if (!m_view)
            return;
        // The view and one view's height either side are built; rows two away are let go.
        const int top = mapFrom(m_view, QPoint(0, 0)).y();
        const int height = m_view->height();
        range(top - height, top + 2 * height, &from, &to);
        int keepFrom = 0;
        int keepTo = 0;
        // The wider span keeps small scrolls back and forth from destroying and remaking rows.
        // With a view 600 high at 1000, rows in 400 to 2200 are built and those in -200 to 2800
        // kept.
        range(top - 2 * height, top + 3 * height, &keepFrom, &keepTo);
        for (auto it = m_built.begin(); it != m_built.end();) {
            if (it.key() < keepFrom || it.key() >= keepTo) {
                // It may be the target of the event being delivered now.
                it.value()->hide();
                it.value()->deleteLater();
                it = m_built.erase(it);
            } else {
                ++it;
            }
        }
    }
    const int offset = contentsMargins().top();
    for (int i = from; i < to; ++i) {
        QWidget *row = built(i);
        row->setGeometry(0, offset + m_tops[i], width, m_tops[i + 1] - m_tops[i]);
        // setParent() leaves a row hidden, and one made while the column is already on screen
        // would stay so without this.
        if (isVisible() && row->isHidden())
            row->show();
    }
}
