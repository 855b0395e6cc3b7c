// How the library hub lays its tiles out for a window width.
#pragma once

struct LibraryGrid {
    int columns;
    double aspect;       // tile width divided by height
    double contentWidth; // the centred column, margins included
    double sideMargin;
};

LibraryGrid libraryGrid(double windowWidth);
