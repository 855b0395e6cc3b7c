// What the statistics tiles show, worked out from a profile without any widget: names, bars,
// figures, their colours and the sheets' rich-text rows.
#pragma once

#include "src/classes/structures.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

namespace profile_stats {

inline const QColor kSuccess = QColor::fromRgba(0xFF28A745);
inline const QColor kPrimary = QColor::fromRgba(0xFF0098B8);
inline const QColor kRedAccent = QColor::fromRgba(0xFFFF5252);

// A colour with a meaning; Body and Disabled follow the theme.
enum class Tone { Body, Disabled, Success, Primary, Red };

struct Bar
{
    qreal value = 0;           // 0 to 1
    Tone color = Tone::Primary;
    std::optional<Tone> track; // none: the bar's default track
    bool operator==(const Bar &) const = default;
};

struct Tile
{
    QString name;
    Tone nameTone = Tone::Body;
    std::optional<Bar> bar;
    QString figure;
    Tone figureTone = Tone::Body;
};

// Bold figure in a tone, for the sheets' rich text.
QString bold(const QString &text, Tone tone);
QString colorName(Tone tone); // "#rrggbb" of Success, Primary and Red; empty for the theme's own

extern const QStringList kLevelThresholds; // "800", "1600", "3200", "5000", "7200"

Tile levelTile(const Profile &profile);
Tile answersTile(const Profile &profile);
Tile examsTile(const Profile &profile);

struct LevelRow
{
    int level = 0;
    QString threshold;
    bool reached = false;
    QString html; // "<b>2 уровень</b> – 1600 ответов"
};
QList<LevelRow> levelRows(const Profile &profile);

// The explanation rows of the answers and exams sheets, as rich text.
QStringList answersSheetRows(const Profile &profile);
QStringList examsSheetRows(const Profile &profile);

} // namespace profile_stats
