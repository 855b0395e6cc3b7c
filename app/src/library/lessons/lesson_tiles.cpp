/*
 * Turns the grid's width into a column count and passes both to each tile, on every resize and for
 * tiles added later.
 */
#include "src/library/lessons/lesson_tiles.h"

#include "src/shared/panel_buttons.h"
#include "toolkit/flow_layout.h"

int lessonTileColumns(int windowWidth)
{
    if (windowWidth > 1200)
        return 4;
    if (windowWidth >= 900)
        return 3;
    if (windowWidth > 600)
        return 2;
    return 1;
}

TileGrid::TileGrid(QWidget *parent) : QWidget(parent), m_flow(new FlowLayout(this, 10, 10))
{
    m_flow->setEqualRowHeights(true);
}

void TileGrid::addTile(PanelButtonM *tile)
{
    m_tiles << tile;
    m_flow->addWidget(tile);
    // Before the first layout there may be no width to go by; resizeEvent then sizes the tiles
    // already in m_tiles.
    if (width() > 0)
        tile->setSizeBasis(basisWidth(), m_columns);
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyBasis();
}

void TileGrid::applyBasis()
{
    m_columns = lessonTileColumns(basisWidth());
    for (PanelButtonM *tile : std::as_const(m_tiles))
        tile->setSizeBasis(basisWidth(), m_columns);
}
