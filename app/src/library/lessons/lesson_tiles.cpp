#include "src/library/lessons/lesson_tiles.h"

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
