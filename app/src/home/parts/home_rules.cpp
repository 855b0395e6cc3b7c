/*
 * Pure rules for the home page, free of widgets: a width goes in and a layout comes out, a route
 * goes in and the paths to push come out. The tile table is built on first use and shared by
 * reference afterwards.
 */
#include "src/home/parts/home_rules.h"

#include "src/shared/wide_layout.h"

#include <algorithm>

HomeLayout HomeLayout::forWidth(int w)
{
    HomeLayout l;
    l.wide = w > 1200;
    l.gridColumns = wide_layout::widerThan(w) ? 3 : 2;
    l.showTitle = wide_layout::widerThan(w);
    // The margin isn't subtracted from the column: a width of 650 gives column 650 and margin 20,
    // while 700 gives column 700 and margin 0.
    l.columnWidth = std::min(w, kNarrowMax);
    l.sideMargin = w < kNarrowMax ? 20 : 0;
    return l;
}

const QList<HomeTileData> &homeTiles()
{
    static const QList<HomeTileData> tiles = {
        {QStringLiteral("Обучение по\nзанятиям"), QStringLiteral("/study"), QStringLiteral("chalkboard-user"),
         QStringLiteral("progress_study_percent"), QStringLiteral("progress_category_id")},
        {QStringLiteral("Темы, билеты\nи тесты"), QStringLiteral("/testings"), QStringLiteral("graduation-cap"),
         QStringLiteral("progress_exams_percent"), QString()},
        {QStringLiteral("Видеоуроки и\nматериалы"), QStringLiteral("/library/videos"), QStringLiteral("play"), QString(), QString()},
        {QStringLiteral("Учебные\nпособия"), QStringLiteral("/library/types"), QStringLiteral("book-open-reader"), QString(), QString()},
        {QStringLiteral("Полный текст\nПДД"), QStringLiteral("/library/rules"), QStringLiteral("book-blank"), QString(), QString()},
        {QStringLiteral("Дорожные знаки\nи разметка"), QStringLiteral("/library/signs-and-marks"),
         QStringLiteral("diamond-turn-right"), QString(), QString()},
    };
    return tiles;
}

QStringList tilePushPaths(const QString &route)
{
    // The leading slash is dropped first, otherwise split would yield an empty first segment and
    // an extra "/" path. An empty route, or "/" itself, still gives the single path "/".
    const QStringList segments = route.mid(route.startsWith(QLatin1Char('/')) ? 1 : 0).split(QLatin1Char('/'));
    QStringList out;
    for (int k = 1; k <= segments.size(); ++k)
        out << QStringLiteral("/") + segments.mid(0, k).join(QLatin1Char('/'));
    return out;
}
