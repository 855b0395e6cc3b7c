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

inline const QColor kGreen = QColor::fromRgba(0xFF66BB6A);  // icons, marks, badges
inline const QColor kRed = QColor::fromRgba(0xFFEF5350);
inline const QColor kOrange = QColor::fromRgba(0xFFFFA726);

// The share of successes in whole percent as the service's clients work it out: two divisions
// in double precision, truncated (11 and 14 give 43).
int successRate(qint64 successes, qint64 failures);
// "N %" in bold, success green above 49, else red accent.
QString rateHtml(int rate);

// Comments: C comments, Δ = likes - dislikes.
struct CommentsLook
{
    QString middle;             // "5 комментариев" or "Нет комментариев"
    bool middleDisabled = false;
    enum class Rating { Positive, Negative, Neutral } rating = Rating::Neutral;
    QString ratingText;         // "+3", "-2", "0"
};
CommentsLook commentsLook(const Profile &profile);
QString commentsSheetRow(const Profile &profile);

// Driving: F finished of M allowed.
struct DrivingLook
{
    qreal bar = 1;              // may exceed 1 (shown full)
    QString figure;             // "7/20"
    bool figureDisabled = false;
    bool signUpsDisabled = false;
    QString sheetRow;           // "Проведено 7 из 20 занятий"
};
DrivingLook drivingLook(const Profile &profile);

// Question of the day.
struct QuizLook
{
    qint64 successed = 0;
    qint64 failed = 0;
    qint64 longest = 0;
    QString figure;             // "12/15"
    bool figureDisabled = false;
    bool answered() const { return successed > 0 || failed > 0; }
};
QuizLook quizLook(const Profile &profile);
QString quizSheetRow(const QuizLook &look);  // the answers and the rate, or the "no answer" text
// "Самая длинная серия…" with the run; an empty run in `disabled`.
QString quizStreakRow(const QuizLook &look, const QColor &disabled);

// The streak icons: their size on a window `windowWidth` wide, at least 10.
int iconRowSize(double windowWidth, bool large);

// One answer to the question of the day.
QString skippedLine(const QuizAnswer &answer); // empty for skipped 0 or 1
QString inRowBadge(const QuizAnswer &answer);  // empty for in_row 0 or 1
QString answerDate(const QuizAnswer &answer);  // "5 мар. 2024 г."

// Quiz battles.
QString battlesWinsRow(const Profile &profile);
QString battlesPointsRow(const Profile &profile);

} // namespace profile_stats
