/*
 * Fills a page with a coloured bar and, below it, a scrolling grid of labels that draw their own
 * border and press shade. The constructor creates every cell up front. resizeEvent later finds the
 * cells by the object name that Cell sets on itself, so changing that name in one place would
 * leave them without a width. A tap passes through Cell's press and release handlers and ends as a
 * line in Qt's log.
 */
#include "src/shared/performance_test.h"

#include "toolkit/router/router.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class Cell : public QLabel
{
public:
    Cell(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("cell"));
        setContentsMargins(10, 10, 10, 10);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The shade and border go under the text. The painter must end before QLabel paints, because
    // Qt allows one active painter per widget.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        if (m_pressed)
            p.fillRect(rect(), QColor(0, 0, 0, 20)); // ink feedback
        QPen pen(QColor::fromRgba(0xFFDEE2E6));
        pen.setWidthF(0.5);
        p.setPen(pen);
        // Inset by half the 0.5 pen width, so the stroke is not cut off at the widget's edge.
        p.drawRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25));
        p.end();
        QLabel::paintEvent(event);
    }
    // The base handler is not called: it would ignore the event, and the cell would then not get
    // the matching release.
    void mousePressEvent(QMouseEvent *) override
    {
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressed = false;
        update();
        // The release arrives here even after a drag out of the cell, so only one that ends inside
        // counts as a tap.
        if (rect().contains(event->position().toPoint()))
            qInfo().noquote() << text();
    }

private:
    bool m_pressed = false;
};

} // namespace

PerformanceTest::PerformanceTest(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setFixedHeight(56);
    bar->setStyleSheet(QStringLiteral("#appBar { background: #0098B8; } QLabel, QToolButton { color: white; }"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 16, 0);
    auto *back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setText(QStringLiteral("←"));
    back->setStyleSheet(QStringLiteral("QToolButton { border: none; font-size: 22px; }"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Router *router = Router::of(this))
            router->pop();
    });
    barLayout->addWidget(back);
    auto *title = new QLabel(QStringLiteral("Тест"), bar);
    QFont f = title->font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    barLayout->addWidget(title);
    barLayout->addStretch();
    layout->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget(scroll);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Labels count from 1 and grid positions from 0: r = 3, c = 7 gives "3.7" at row 2, column 6.
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kColumns; ++c)
            grid->addWidget(new Cell(QStringLiteral("%1.%2").arg(r).arg(c), m_grid), r - 1, c - 1);
    // The empty row after the last one takes spare height, so the cells are not stretched.
    grid->setRowStretch(kRows, 1);
    scroll->setWidget(m_grid);
    layout->addWidget(scroll);
}

void PerformanceTest::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Whole pixels only: a window 1000 wide gives 1000 / 15 = 66 per cell, 990 in all.
    const int cellWidth = window()->width() / kColumns;
    for (QLabel *cell : m_grid->findChildren<QLabel *>(QStringLiteral("cell")))
        cell->setFixedWidth(cellWidth);
}
