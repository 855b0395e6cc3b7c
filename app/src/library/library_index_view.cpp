/*
 * Shows the library's start page: four fixed links in a grid whose columns and tile proportions
 * depend on the window's width. The grid works without a layout: it reports a height for its width
 * to the page around it and places the buttons by hand. The constructor fills it from the table of
 * links, and both the grid's own resizes and the window's lead to a new placement.
 */
#include "src/library/library_index_view.h"

#include "src/library/parts/library_grid.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/window_resize_watch.h"
#include "toolkit/refresh_scroll_area.h"

#include <QVBoxLayout>

namespace {

struct Tile {
    const char *title;
    const char *route;
    const char *icon;
};

// The order here is the order on screen: buttons are created in it, and the grid places its
// children in the order they were added.
constexpr Tile tiles[] = {
    {"Видео\nуроки", "/library/videos", "play"},
    {"Учебные\nпособия", "/library/types", "book-open-reader"},
    {"Текст\nПДД", "/library/rules", "book-blank"},
    {"Знаки и\nразметка", "/library/signs-and-marks", "diamond-turn-right"},
};

constexpr int gap = 20;

// Places its tiles in the hub's columns and proportions for the window's width.
class TileGrid : public QWidget
{
public:
    // A class of this file alone, apart from the TileGrid of the lesson pages. It watches the
    // window too, since the column count follows the window's width, which can change while the
    // grid's own stays the same.
    TileGrid()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        new WindowResizeWatch(this, [this] {
            updateGeometry();
            place();
        });
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const LibraryGrid g = libraryGrid(windowWidth());
        // Rounds up, so an unfilled last row counts: 4 tiles in 3 columns give (4 + 2) / 3 = 2
        // rows. The column count must be at least 1.
        const int rows = (int(tiles().size()) + g.columns - 1) / g.columns;
        // Gaps lie only between rows. At width 420 with 2 columns and an aspect of 2, a tile is
        // 200 by 100 and the grid 2 * 100 + 20 = 220 high.
        return rows * tileHeight(width, g) + std::max(0, rows - 1) * gap;
    }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    // The height follows the width; a fixed minimum would keep a scroll bar for nothing.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    int windowWidth() const { return window() ? window()->width() : width(); }
    static int tileWidth(int width, const LibraryGrid &g) { return (width - (g.columns - 1) * gap) / g.columns; }
    // The aspect is width over height, and the fraction of a pixel is cut off. heightForWidth()
    // and place() share this, so the reported height fits the placed rows.
    static int tileHeight(int width, const LibraryGrid &g) { return int(tileWidth(width, g) / g.aspect); }

    void place()
    {
        // The height was asked for before the window had its width: ask again.
        if (heightForWidth(width()) != height())
            updateGeometry();
        const LibraryGrid g = libraryGrid(windowWidth());
        const int w = tileWidth(width(), g);
        const int h = tileHeight(width(), g);
        int i = 0;
        for (QWidget *tile : tiles()) {
            // Fills row by row: with 2 columns and tiles 200 by 100, index 3 is column 1 of row 1,
            // at x 220 and y 120.
            tile->setGeometry((i % g.columns) * (w + gap), (i / g.columns) * (h + gap), w, h);
            ++i;
        }
    }

public:
    // Direct children only, so a button nested deeper would get no cell.
    QList<PanelButtonP *> tiles() const { return findChildren<PanelButtonP *>(QString(), Qt::FindDirectChildrenOnly); }
};

} // namespace

LibraryIndexView::LibraryIndexView(QWidget *parent)
    : QWidget(parent), m_refresh(new RefreshController(this)), m_grid(new TileGrid)
{
    for (const Tile &tile : tiles) {
        // Having the grid as parent is what puts a button into it, as tiles() looks through its
        // children.
        auto *button = new PanelButtonP(QString::fromUtf8(tile.title), QString::fromUtf8(tile.route),
                                        QString::fromUtf8(tile.icon), m_grid);
        // The grid's cell decides the tile's size.
        button->setMinimumHeight(0);
        button->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ScaffoldUnifed({m_grid}, m_refresh, QStringLiteral("Пособия и ПДД"));
    layout->addWidget(m_page);
}
