/*
 * Reads a leader table and, through recordList(), each of its rows. Required keys throw when they
 * are missing or of the wrong type, so one bad row fails the whole table.
 */
#include "src/quiz_battle/classes/quiz_battle_leaders_data.h"

#include "src/classes/json_kit.h"

QuizBattleLeaderRow QuizBattleLeaderRow::fromJson(const QJsonObject &json)
{
    QuizBattleLeaderRow row;
    row.wins = jsonkit::requireInt(json, QStringLiteral("wins"));
    row.points = jsonkit::requireInt(json, QStringLiteral("points"));
    row.usersCount = jsonkit::optInt(json, QStringLiteral("users_count"));
    // Both are optional and nothing here demands one of them, so code that shows a row has to
    // check which is set.
    row.user = jsonkit::optRecord<Profile>(json, QStringLiteral("user"));
    row.school = jsonkit::optRecord<DrivingSchool>(json, QStringLiteral("school"));
    return row;
}

QuizBattleLeadersData QuizBattleLeadersData::fromJson(const QJsonObject &json)
{
    QuizBattleLeadersData data;
    data.title = jsonkit::requireString(json, QStringLiteral("title"));
    data.date = jsonkit::requireString(json, QStringLiteral("date"));
    data.compact = jsonkit::requireBool(json, QStringLiteral("compact"));
    // Called only for its check; the number is dropped.
    jsonkit::requireInt(json, QStringLiteral("total"));
    data.leaders = jsonkit::recordList<QuizBattleLeaderRow>(jsonkit::requireArray(json, QStringLiteral("leaders")),
                                                            QStringLiteral("leaders"));
    return data;
}
