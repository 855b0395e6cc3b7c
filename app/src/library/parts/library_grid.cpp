/*
 * Picks columns, tile shape and margins from the width alone; a width of 400, for example, gives
 * two columns, aspect 2 and content 400 wide.
 */
#include "src/library/parts/library_grid.h"

#include "src/shared/wide_layout.h"

#include <algorithm>

LibraryGrid libraryGrid(double w)
{
    LibraryGrid g;
    g.contentWidth = std::min(w, 700.0);
    g.sideMargin = wide_layout::atLeast(w) ? 0 : 20;
    g.columns = w < 350 ? 1 : w < 500 ? 2 : 3;
    if (w < 260)
        g.aspect = 2.5;
    else if (w < 350)
        g.aspect = 10.0 / 3.0;
    else if (w < 500)
        g.aspect = 2;
    else if (w < 600)
        g.aspect = 5.0 / 3.0;
    else
        g.aspect = 2.5;
    return g;
}
