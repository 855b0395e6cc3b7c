/*
 * Turns the raw counters of a profile into texts, bar values and tones, with no widget and no
 * state of its own, so equal profiles give equal results. The tile functions return a filled Tile,
 * the look functions a struct for tiles with figures of their own, and the row functions rich text
 * for the sheets. Coloured figures in that text go through bold(), which escapes them. Optional
 * statistics that are absent count as zeros, and zero counts get a muted tone or a sentence of
 * their own.
 */
#include "src/profile/parts/profile_stats_rules.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"

#include <cmath>

namespace profile_stats {

// Kept as text because they are only shown: whether a level is reached comes from levelIssues,
// never from comparing answers with these numbers. Entry i - 1 belongs to level i, and the length
// of the list sets how many rows levelRows() gives.
const QStringList kLevelThresholds = {QStringLiteral("800"), QStringLiteral("1600"), QStringLiteral("3200"),
                                      QStringLiteral("5000"), QStringLiteral("7200")};

// QColor::name() leaves out the alpha. Body and Disabled have no fixed colour here, so the empty
// result tells bold() to write no style and let the text take the colour around it.
QString colorName(Tone tone)
{
    switch (tone) {
    case Tone::Success: return kSuccess.name();
    case Tone::Primary: return kPrimary.name();
    case Tone::Red: return kRedAccent.name();
    case Tone::Body:
    case Tone::Disabled: return QString();
    }
    return QString();
}

// `text` must be plain, since markup in it would be escaped and shown as characters. Both values
// go into one arg() call, so a "%1" inside the text isn't taken for a place marker.
QString bold(const QString &text, Tone tone)
{
    const QString color = colorName(tone);
    if (color.isEmpty())
        return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>");
    return QStringLiteral("<b style=\"color:%1\">%2</b>").arg(color, text.toHtmlEscaped());
}

// The bar shows fifths: level 3 gives 0.6 in the primary colour, level 5 a full bar with name, bar
// and figure all in the success tone. The figure is the number of right answers, but its tone
// follows the level, so at level 0 it is muted even when answers exist.
Tile levelTile(const Profile &profile)
{
    const qint64 level = profile.levelIssues;
    const bool top = level == 5;
    Tile tile;
    tile.name = QString::number(level) + QStringLiteral(" уровень ");
    tile.nameTone = top ? Tone::Success : Tone::Body;
    tile.bar = Bar{qBound<qreal>(0, level / 5.0, 1), top ? Tone::Success : Tone::Primary, std::nullopt};
    tile.figure = QString::number(profile.sumAnswersSuccess);
    tile.figureTone = top ? Tone::Success : level == 0 ? Tone::Disabled : Tone::Body;
    return tile;
}

namespace {

// A percentage other than 0 gets a red track, so the unfilled part reads as the share of errors; 0
// keeps the default track, or an unused tile would look like a total failure. Thus 30 gives a bar
// of 0.3 and a red "30%", 50 a bar of 0.5 and a body-coloured figure, and 0 an empty bar with a
// muted "0%".
Tile percentageTile(const QString &name, qint64 percentage)
{
    Tile tile;
    tile.name = name;
    tile.bar = Bar{qBound<qreal>(0, percentage / 100.0, 1), Tone::Success,
                   percentage != 0 ? std::optional<Tone>(Tone::Red) : std::nullopt};
    tile.figure = QString::number(percentage) + QLatin1Char('%');
    tile.figureTone = percentage == 0 ? Tone::Disabled : percentage < 50 ? Tone::Red : Tone::Body;
    return tile;
}

// The limit matches percentageTile(): 49 is red and 50 is not. Here the good side is green instead
// of the body colour.
QString ratio(qint64 percentage)
{
    return bold(QString::number(percentage) + QStringLiteral(" %"), percentage > 49 ? Tone::Success : Tone::Red);
}

} // namespace

Tile answersTile(const Profile &profile)
{
    return percentageTile(QStringLiteral("Вопросы"), profile.answersPercentage);
}

Tile examsTile(const Profile &profile)
{
    return percentageTile(QStringLiteral("Тесты"), profile.examsPercentage);
}

// Levels count from 1 and the list from 0, hence the i - 1. With levelIssues 2 the first two rows
// have a bold green label and the other three a plain one.
QList<LevelRow> levelRows(const Profile &profile)
{
    QList<LevelRow> rows;
    for (int i = 1; i <= kLevelThresholds.size(); ++i) {
        LevelRow row;
        row.level = i;
        row.threshold = kLevelThresholds.at(i - 1);
        row.reached = profile.levelIssues >= i;
        const QString label = QString::number(i) + QStringLiteral(" уровень");
        row.html = (row.reached ? bold(label, Tone::Success) : label.toHtmlEscaped()) + QStringLiteral(" – ")
                   + row.threshold + QStringLiteral(" ответов");
        rows.append(row);
    }
    return rows;
}

// The <br> stands outside bold(), which would escape it. The three word forms are in the order
// Russian needs for counts such as 1, 2 and 5.
QStringList answersSheetRows(const Profile &profile)
{
    return {QStringLiteral("Всего записано ответов:<br>")
                + bold(declOfNum(profile.sumAnswersSuccess,
                                 {QStringLiteral("правильный"), QStringLiteral("правильных"), QStringLiteral("правильных")}),
                       Tone::Success)
                + QStringLiteral(" и ")
                + bold(declOfNum(profile.sumAnswersFail,
                                 {QStringLiteral("ошибка"), QStringLiteral("ошибки"), QStringLiteral("ошибок")}),
                       Tone::Red),
            // The first letter is a Latin "C", as the service's own text has it.
            QStringLiteral("Cоотношение правильных ответов к неправильным составляет ") + ratio(profile.answersPercentage)};
}

QStringList examsSheetRows(const Profile &profile)
{
    return {QStringLiteral("Всего решено тестирований:<br>")
                + bold(QString::number(profile.sumExamsSuccess) + QStringLiteral(" правильно"), Tone::Success)
                + QStringLiteral(" и ")
                + bold(QString::number(profile.sumExamsFail) + QStringLiteral(" неправильно"), Tone::Red),
            QStringLiteral("Cоотношение правильно решенных тестирований к неправильным составляет ")
                + ratio(profile.examsPercentage)};
}

// No successes give 0, which also covers an empty record and keeps a zero out of the division. The
// order of the divisions matters: 11 and 14 make exactly 44 %, but 25 / 11 is rounded first and
// the result falls just below 44, so the cut gives 43. A single 100 * successes / total would show
// another number.
int successRate(qint64 successes, qint64 failures)
{
    if (successes > 0 && failures == 0)
        return 100;
    if (successes > 0 && failures > 0)
        return int(100.0 / (double(successes + failures) / double(successes)));
    return 0;
}

QString rateHtml(int rate)
{
    return bold(QString::number(rate) + QStringLiteral(" %"), rate > 49 ? Tone::Success : Tone::Red);
}

// The rating depends on likes and dislikes alone, not on the number of comments. 8 likes and 5
// dislikes give "+3": the plus is added by hand, while QString::number() writes the minus itself.
// A difference of 0 keeps the default Neutral.
CommentsLook commentsLook(const Profile &profile)
{
    const CommentsStats stats = profile.commentsStats.value_or(CommentsStats{0, 0, 0});
    CommentsLook look;
    if (stats.comments != 0) {
        look.middle = declOfNum(stats.comments, {QStringLiteral("комментарий"), QStringLiteral("комментария"),
                                                 QStringLiteral("комментариев")});
    } else {
        look.middle = QStringLiteral("Нет комментариев");
        look.middleDisabled = true;
    }
    const qint64 delta = stats.likes - stats.dislikes;
    if (delta > 0) {
        look.rating = CommentsLook::Rating::Positive;
        look.ratingText = QLatin1Char('+') + QString::number(delta);
    } else if (delta < 0) {
        look.rating = CommentsLook::Rating::Negative;
        look.ratingText = QString::number(delta);
    } else {
        look.ratingText = QStringLiteral("0");
    }
    return look;
}

// The checks go from no comments to no reactions, so the sentence below has at least one reaction
// to name. With 3 likes and no dislikes it counts 3 reactions, then the positive part alone; the
// joining word appears only when both kinds exist.
QString commentsSheetRow(const Profile &profile)
{
    const CommentsStats stats = profile.commentsStats.value_or(CommentsStats{0, 0, 0});
    if (stats.comments == 0)
        return QStringLiteral("Нет ни одного комментария");
    if (stats.likes == 0 && stats.dislikes == 0)
        return QStringLiteral("Комментарии пока не получили отзывов");
    QString html = QStringLiteral("Комментарии получили ")
                   + declOfNum(stats.likes + stats.dislikes,
                               {QStringLiteral("отзыв"), QStringLiteral("отзыва"), QStringLiteral("отзывов")})
                   + QStringLiteral("<br>");
    if (stats.likes >= 1)
        html += bold(declOfNum(stats.likes, {QStringLiteral("положительный"), QStringLiteral("положительных"),
                                             QStringLiteral("положительных")}),
                     Tone::Success);
    if (stats.likes > 0 && stats.dislikes > 0)
        html += QStringLiteral(" и ");
    if (stats.dislikes > 0)
        html += bold(declOfNum(stats.dislikes, {QStringLiteral("отрицательный"), QStringLiteral("отрицательных"),
                                                QStringLiteral("отрицательных")}),
                     Tone::Red);
    return html;
}

// The bar is what is left after taking the truncated remaining percentage from the whole. With 1
// of 3 lessons, 3 / 2 is 1.5, 100 / 1.5 is 66.67, cut to 66, so the bar is 0.34 and not 0.33. With
// 25 of 20 the remainder is -25 and the bar 1.25. The doubles are needed: an integer division
// would fail when finished equals max.
DrivingLook drivingLook(const Profile &profile)
{
    DrivingLook look;
    const qint64 finished = profile.drivingStats ? profile.drivingStats->finished : 0;
    const qint64 max = profile.drivingStats ? profile.drivingStats->max : 0;
    if (profile.drivingStats && max != 0) {
        // The remaining share R = 100 / (M / (M - F)), truncated. F = M gives an infinite
        // quotient and R = 0; a result that is no number never reaches an integer.
        const double remaining = 100.0 / (double(max) / double(max - finished));
        look.bar = std::isfinite(remaining) ? 1.0 - std::trunc(remaining) / 100.0 : 1.0;
    } else {
        look.bar = 1.0; // no statistics, or no allowed lessons: a full bar
    }
    look.figure = QString::number(finished) + QLatin1Char('/') + QString::number(max);
    look.figureDisabled = finished == 0;
    look.signUpsDisabled = profile.drivingDisabled;
    look.sheetRow = QStringLiteral("Проведено %1 из %2 занятий").arg(finished).arg(max);
    return look;
}

// Without statistics the zeros of QuizLook stay and the figure is a muted "0/0". The second number
// is the total, not the failures: 12 right and 3 wrong give "12/15".
QuizLook quizLook(const Profile &profile)
{
    QuizLook look;
    if (profile.quizStats) {
        look.successed = profile.quizStats->successed;
        look.failed = profile.quizStats->failed;
        look.longest = profile.quizStats->longest;
    }
    const qint64 total = look.successed + look.failed;
    look.figure = QString::number(look.successed) + QLatin1Char('/') + QString::number(total);
    look.figureDisabled = total == 0;
    return look;
}

// The rate is worked out again from the two counts: 12 and 3 give 15 / 12 = 1.25, then 80, shown
// in green.
QString quizSheetRow(const QuizLook &look)
{
    if (look.successed == 0 && look.failed == 0)
        return QStringLiteral("Не было еще ни одного ответа на вопрос дня");
    return declOfNum(look.successed, {QStringLiteral("правильный ответ,"), QStringLiteral("правильных ответа"),
                                      QStringLiteral("правильных ответов")})
           + QStringLiteral(" из ") + QString::number(look.successed + look.failed) + QStringLiteral(" вопросов.")
           + QStringLiteral("<br>Успешность составляет ") + rateHtml(successRate(look.successed, look.failed));
}

// HexArgb keeps the alpha of `disabled`, which the plain name() would drop, making a translucent
// theme colour solid. The run is escaped by hand here because this branch doesn't pass through
// bold().
QString quizStreakRow(const QuizLook &look, const QColor &disabled)
{
    const QString run = declOfNum(look.longest, {QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")})
                        + QStringLiteral(" подряд");
    return QStringLiteral("Самая длинная серия правильных ответов:<br>")
           + (look.longest >= 1 ? bold(run, Tone::Success) : QStringLiteral("<span style=\"color:%1\">%2</span>")
                                                                  .arg(disabled.name(QColor::HexArgb), run.toHtmlEscaped()));
}

// Windows wider than 500 count as 500, so the size stops at 50 when large and 31 otherwise. A
// window 360 wide gives 36 or 17; one 280 wide gives 9 for the small kind, raised to 10. An
// infinite or NaN width passes through to the check below, so it never reaches lround().
int iconRowSize(double windowWidth, bool large)
{
    const double width = std::isfinite(windowWidth) ? std::min(windowWidth, 500.0) : windowWidth;
    const double size = (width - (large ? 0 : 190)) * 0.1;
    // Narrow windows would give no size at all: the icons keep a size that stays readable.
    if (!std::isfinite(size) || size < 10)
        return 10;
    return int(std::lround(size));
}

QString skippedLine(const QuizAnswer &answer)
{
    if (answer.skipped <= 1)
        return QString();
    return QStringLiteral("Пропущено ")
           + declOfNum(answer.skipped, {QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")});
}

QString inRowBadge(const QuizAnswer &answer)
{
    return answer.inRow >= 2 ? QString::number(answer.inRow) + QStringLiteral(" подряд") : QString();
}

QString answerDate(const QuizAnswer &answer)
{
    return ru_date::yMMMd(answer.quizDate.date());
}

// Losses alone still give the "no win yet" text, without a rate. 2 wins and 2 losses read as 2 of
// 4 games and 50 %, which is just enough for green.
QString battlesWinsRow(const Profile &profile)
{
    const qint64 wins = profile.quizBattleWins;
    if (wins == 0)
        return QStringLiteral("Пока ни одной победы в викторине");
    return declOfNum(wins, {QStringLiteral("победа,"), QStringLiteral("победы"), QStringLiteral("побед")})
           + QStringLiteral(" из ") + QString::number(wins + profile.quizBattleLoses) + QStringLiteral(" игр.")
           + QStringLiteral("<br>Успешность составляет ") + rateHtml(successRate(wins, profile.quizBattleLoses));
}

QString battlesPointsRow(const Profile &profile)
{
    if (profile.quizBattlePoints == 0)
        return QStringLiteral("Пока ни одного ответа");
    return QStringLiteral("Очков за правильные ответы заработано: ")
           + bold(QString::number(profile.quizBattlePoints), Tone::Success);
}

} // namespace profile_stats
