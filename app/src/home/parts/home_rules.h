// How the home page lays itself out for a window width, its six tiles and what a tile tap opens.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct HomeLayout
{
    bool wide = false;     // two columns (400 and 600) side by side
    int gridColumns = 2;   // tiles per row
    bool showTitle = false; // "Главная" beside the logo
    int columnWidth = 0;   // the narrow layout's single column
    int sideMargin = 0;    // the narrow layout's margins at both sides

    static constexpr int kWideLeft = 400;
    static constexpr int kWideRight = 600;
    static constexpr int kWideGap = 20;
    static constexpr int kNarrowMax = 700;
    static HomeLayout forWidth(int windowWidth);
    bool operator==(const HomeLayout &) const = default;
};

struct HomeTileData
{
    QString title;
    QString route;
    QString icon;
    QString progressKey;  // empty: no progress figure
    QString categoryKey;  // empty: the tile shows its own picture
};

// The six tiles in their order.
const QList<HomeTileData> &homeTiles();

// The paths a tile's tap pushes, one per prefix of its route: "/library/rules" gives
// "/library" and "/library/rules".
QStringList tilePushPaths(const QString &route);

// When tile `index` starts fading in after the page is created.
constexpr int tileFadeDelayMs(int index) { return 500 + 25 * index; }
