// Shared layout rule of the study-aid tile grids.
#pragma once

#include <QList>
#include <QWidget>

class FlowLayout;
class PanelButtonM;

// Tiles per row on a window `windowWidth` wide: 4 above 1200, 3 from 900 to 1200, 2 above 600,
// 1 up to 600.
int lessonTileColumns(int windowWidth);

// A grid of tiles 10 apart whose column count and tile width follow the room the grid has, as
// if it were a window with the usual 20 of page margin at each side: inside a 700-wide page
// column the tiles fill its rows, in a full-width page the window's rule holds. The tiles of one
// row share the tallest one's height.
class TileGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TileGrid(QWidget *parent = nullptr);
    void addTile(PanelButtonM *tile);
    QList<PanelButtonM *> tiles() const { return m_tiles; }
    int columns() const { return m_columns; }
    // The window width the rule is applied to: the grid's width and 40.
    int basisWidth() const { return width() + 40; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyBasis();

    FlowLayout *m_flow;
    QList<PanelButtonM *> m_tiles;
    int m_columns = 1;
};
