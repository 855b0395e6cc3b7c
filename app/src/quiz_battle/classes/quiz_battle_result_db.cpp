/*
 * Reads a finished battle from its JSON object and words its age in Russian. The stored time is
 * UTC and the age is taken against Clock::now() at the call, so the text changes as time passes.
 */
#include "quiz_battle_result_db.h"

#include "src/classes/classes.h"
#include "toolkit/clock.h"

using namespace jsonkit;

QuizBattleResultDB QuizBattleResultDB::fromJSON(const QJsonObject &json)
{
    QuizBattleResultDB r;
    r.winner = requireRecord<Profile>(json, QStringLiteral("winner"));
    r.loser = requireRecord<Profile>(json, QStringLiteral("loser"));
    // Absent points count as 0; the two profiles and the time go through the require helpers and
    // have no such default.
    r.winnerPoints = intOr(json, QStringLiteral("winner_points"), 0);
    r.loserPoints = intOr(json, QStringLiteral("loser_points"), 0);
    r.createdAt = requireUtcDateTime(json, QStringLiteral("created_at"));
    return r;
}

QString QuizBattleResultDB::fromNow() const
{
    // Truncation toward zero, sign dropped: a battle slightly in the future reads as just now.
    const qint64 ms = std::abs(createdAt.msecsTo(Clock::now()));
    QString text;
    // The largest unit that fits wins and the rest is dropped: 47 hours are 169'200'000 ms, which
    // gives 1 day, and 90 minutes give 1 hour. Under an hour the minutes are used, down to 0.
    if (const qint64 days = ms / 86'400'000; days >= 1)
        text = declOfNum(days, {QStringLiteral("день"), QStringLiteral("дня"), QStringLiteral("дней")}, true);
    else if (const qint64 hours = ms / 3'600'000; hours >= 1)
        text = declOfNum(hours, {QStringLiteral("час"), QStringLiteral("часа"), QStringLiteral("часов")}, true);
    else
        text = declOfNum(ms / 60'000, {QStringLiteral("минуту"), QStringLiteral("минуты"), QStringLiteral("минут")}, true);
    return text + QStringLiteral(" назад");
}
