#include "src/profile/parts/profile_stats_rules.h"

#include "src/classes/classes.h"

namespace profile_stats {

const QStringList kLevelThresholds = {QStringLiteral("800"), QStringLiteral("1600"), QStringLiteral("3200"),
                                      QStringLiteral("5000"), QStringLiteral("7200")};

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

QString bold(const QString &text, Tone tone)
{
    const QString color = colorName(tone);
    if (color.isEmpty())
        return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>");
    return QStringLiteral("<b style=\"color:%1\">%2</b>").arg(color, text.toHtmlEscaped());
}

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

} // namespace profile_stats
