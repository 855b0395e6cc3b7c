/*
 * Turns the "result" payload into the winner, the description and each user's outcomes, and throws
 * at the first key that doesn't fit, so no partial result gets out.
 */
#include "src/quiz_battle/classes/quiz_battle_result.h"

#include "src/classes/json_kit.h"

QuizBattleResult QuizBattleResult::fromJSON(const QJsonObject &json)
{
    QuizBattleResult result;
    // "status", like "loser" below, is only checked and not kept.
    jsonkit::requireString(json, QStringLiteral("status"));
    result.description = jsonkit::requireString(json, QStringLiteral("description"));
    result.winner = jsonkit::requireInt(json, QStringLiteral("winner"));
    jsonkit::requireInt(json, QStringLiteral("loser"));
    const QJsonObject answers = jsonkit::requireObject(json, QStringLiteral("answers"));
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        // Names the failing entry, for example "answers.17", and is also handed to intList() for
        // errors inside the list.
        const QString at = QStringLiteral("answers.") + it.key();
        const std::optional<qint64> id = jsonkit::parseInt(it.key());
        if (!id)
            throw FormatException(at, QStringLiteral("expected an integer key"));
        if (!it.value().isArray())
            throw FormatException(at, QStringLiteral("expected a list"));
        result.answers.insert(*id, jsonkit::intList(it.value().toArray(), at));
    }
    return result;
}
