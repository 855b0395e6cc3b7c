// Shared layout rule of the study-aid tile grids.
#pragma once

// Tiles per row on a window `windowWidth` wide: 4 above 1200, 3 from 900 to 1200, 2 above 600,
// 1 up to 600.
int lessonTileColumns(int windowWidth);
