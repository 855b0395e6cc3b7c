/*
 * Turns the user record and its nested statistics from JSON into plain structs and back.
 * Profile::fromJson() reaches down into the nested records and toJson() mirrors it with the same
 * keys, so a key renamed in one must be renamed in the other. Two styles of reading meet here: the
 * require helpers take a key with no fallback, the Or helpers are given a value to use instead.
 * The plan records rely on the first style alone, the quiz, driving and comment counters on the
 * second. toStoredText() is the last step on the way out.
 */
#include "profile.h"

#include "src/classes/json_kit.h"
#include "toolkit/clock.h"

#include <QJsonDocument>

using namespace jsonkit;

namespace {

// Writes an unset value as JSON null instead of leaving the key out, so the object has the same
// keys for every profile.
QJsonValue orNull(const std::optional<qint64> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

template <typename T>
QJsonValue recordOrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(value->toJson()) : QJsonValue(QJsonValue::Null);
}

// An unset list becomes null and an empty one [], so the two remain distinct in the text.
template <typename T>
QJsonValue listOrNull(const std::optional<QList<T>> &value)
{
    return value ? QJsonValue(toJsonArray(*value)) : QJsonValue(QJsonValue::Null);
}

} // namespace

QuizAnswer QuizAnswer::fromJson(const QJsonObject &json)
{
    QuizAnswer a;
    // Matches the number form that toJson() writes: 1 for a correct answer, 0 for a wrong one.
    a.isCorrect = isOne(json, QStringLiteral("is_correct"));
    // A missing date becomes the current time, so reading the same object twice can give records
    // that compare unequal.
    a.quizDate = has(json, QStringLiteral("quiz_date")) ? requireDateTime(json, QStringLiteral("quiz_date")) : Clock::now();
    a.skipped = intOr(json, QStringLiteral("skipped"), 0);
    a.inRow = intOr(json, QStringLiteral("in_row"), 0);
    return a;
}

QJsonObject QuizAnswer::toJson() const
{
    return {
        {QStringLiteral("is_correct"), isCorrect ? 1 : 0},
        {QStringLiteral("quiz_date"), writeDateTime(quizDate)},
        {QStringLiteral("skipped"), skipped},
        {QStringLiteral("in_row"), inRow},
    };
}

// Without an answers key the list stays empty and toJson() writes []; unlike the lists of Profile,
// absence is not kept.
QuizStats QuizStats::fromJson(const QJsonObject &json)
{
    QuizStats s;
    s.longest = intOr(json, QStringLiteral("longest"), 0);
    s.successed = intOr(json, QStringLiteral("successed"), 0);
    s.failed = intOr(json, QStringLiteral("failed"), 0);
    if (has(json, QStringLiteral("answers")))
        s.answers = recordList<QuizAnswer>(requireArray(json, QStringLiteral("answers")), QStringLiteral("answers"));
    return s;
}

QJsonObject QuizStats::toJson() const
{
    return {
        {QStringLiteral("longest"), longest},
        {QStringLiteral("successed"), successed},
        {QStringLiteral("failed"), failed},
        {QStringLiteral("answers"), toJsonArray(answers)},
    };
}

DrivingStats DrivingStats::fromJson(const QJsonObject &json)
{
    DrivingStats s;
    // Falls back to 20, not 0, like the initialiser in the struct; the two have to change
    // together.
    s.max = intOr(json, QStringLiteral("max"), 20);
    s.finished = intOr(json, QStringLiteral("finished"), 0);
    return s;
}

QJsonObject DrivingStats::toJson() const
{
    return {{QStringLiteral("max"), max}, {QStringLiteral("finished"), finished}};
}

CommentsStats CommentsStats::fromJson(const QJsonObject &json)
{
    CommentsStats s;
    s.likes = intOr(json, QStringLiteral("likes"), 0);
    s.dislikes = intOr(json, QStringLiteral("dislikes"), 0);
    s.comments = intOr(json, QStringLiteral("comments"), 0);
    return s;
}

QJsonObject CommentsStats::toJson() const
{
    return {
        {QStringLiteral("likes"), likes},
        {QStringLiteral("dislikes"), dislikes},
        {QStringLiteral("comments"), comments},
    };
}

// No field has a fallback: all ten keys are needed, the flags included, so a partial object does
// not yield a block padded with zeros.
PlanProgressBlock PlanProgressBlock::fromJson(const QJsonObject &json)
{
    PlanProgressBlock b;
    b.num = requireInt(json, QStringLiteral("num"));
    b.themesToSolve = requireInt(json, QStringLiteral("themes_to_solve"));
    b.themesSolved = requireInt(json, QStringLiteral("themes_solved"));
    b.trials = requireInt(json, QStringLiteral("trials"));
    b.trialsSolved = requireInt(json, QStringLiteral("trials_solved"));
    // Kept as raw JSON: the ids are not converted here and leave through toJson() as they came.
    b.trialsSolvedIds = requireArray(json, QStringLiteral("trials_solved_ids"));
    b.categoryId = requireInt(json, QStringLiteral("category_id"));
    b.isEmpty = requireBool(json, QStringLiteral("is_empty"));
    b.started = requireBool(json, QStringLiteral("started"));
    b.solved = requireBool(json, QStringLiteral("solved"));
    return b;
}

// Writes each key that fromJson() requires; one left out here would make the result unreadable for
// it.
QJsonObject PlanProgressBlock::toJson() const
{
    return {
        {QStringLiteral("num"), num},
        {QStringLiteral("themes_to_solve"), themesToSolve},
        {QStringLiteral("themes_solved"), themesSolved},
        {QStringLiteral("trials"), trials},
        {QStringLiteral("trials_solved"), trialsSolved},
        {QStringLiteral("trials_solved_ids"), trialsSolvedIds},
        {QStringLiteral("category_id"), categoryId},
        {QStringLiteral("is_empty"), isEmpty},
        {QStringLiteral("started"), started},
        {QStringLiteral("solved"), solved},
    };
}

// The totals are taken from the JSON and not computed from the blocks, so nothing here makes the
// two agree.
PlanProgress PlanProgress::fromJson(const QJsonObject &json)
{
    PlanProgress p;
    p.categoryId = requireInt(json, QStringLiteral("category_id"));
    p.categoryTitle = requireString(json, QStringLiteral("category_title"));
    p.lastSolvedBlock = requireInt(json, QStringLiteral("last_solved_block"));
    p.totalBlocks = requireInt(json, QStringLiteral("total_blocks"));
    p.totalTrials = requireInt(json, QStringLiteral("total_trials"));
    p.totalTrialsPercent = requireInt(json, QStringLiteral("total_trials_percent"));
    p.totalTrialsSolved = requireInt(json, QStringLiteral("total_trials_solved"));
    p.planProgress = recordList<PlanProgressBlock>(requireArray(json, QStringLiteral("plan_progress")), QStringLiteral("plan_progress"));
    return p;
}

QJsonObject PlanProgress::toJson() const
{
    return {
        {QStringLiteral("category_id"), categoryId},
        {QStringLiteral("category_title"), categoryTitle},
        {QStringLiteral("last_solved_block"), lastSolvedBlock},
        {QStringLiteral("total_blocks"), totalBlocks},
        {QStringLiteral("total_trials"), totalTrials},
        {QStringLiteral("total_trials_percent"), totalTrialsPercent},
        {QStringLiteral("total_trials_solved"), totalTrialsSolved},
        {QStringLiteral("plan_progress"), toJsonArray(planProgress)},
    };
}

TrialData TrialData::fromJson(const QJsonObject &json)
{
    TrialData t;
    // The fallback is the word null as text, not an empty string, so a test for an empty title
    // does not catch it.
    t.title = textOf(json, QStringLiteral("title"), QStringLiteral("null"));
    t.count = requireInt(json, QStringLiteral("count"));
    t.max = requireInt(json, QStringLiteral("max"));
    return t;
}

QJsonObject TrialData::toJson() const
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("count"), count}, {QStringLiteral("max"), max}};
}

// Only id, name and image are required at this level; other fields have a fallback or may stay
// unset. Nested records apply their own rules once their key is present, so the defaults here do
// not make up for a plan_progress entry that lacks its totals.
Profile Profile::fromJson(const QJsonObject &json)
{
    Profile p;
    p.id = requireInt(json, QStringLiteral("id"));
    p.name = requireString(json, QStringLiteral("name"));
    p.phone = stringOr(json, QStringLiteral("phone"), QString());
    p.image = requireString(json, QStringLiteral("image"));
    // The fallback is a lone @, the same as the struct's initialiser, so a profile without an
    // email does not hold an empty string.
    p.email = stringOr(json, QStringLiteral("email"), QStringLiteral("@"));
    p.vkUserId = intFromText(json, QStringLiteral("vk_user_id"));
    p.yaUserId = intFromText(json, QStringLiteral("ya_user_id"));
    p.permissionLevel = intOr(json, QStringLiteral("permission_level"), 0);
    p.levelIssues = intOr(json, QStringLiteral("level_issues"), 0);
    p.sumAnswersSuccess = intOr(json, QStringLiteral("sum_answers_success"), 0);
    p.sumAnswersFail = intOr(json, QStringLiteral("sum_answers_fail"), 0);
    p.answersPercentage = intOr(json, QStringLiteral("answers_percentage"), 0);
    p.sumExamsSuccess = intOr(json, QStringLiteral("sum_exams_success"), 0);
    p.sumExamsFail = intOr(json, QStringLiteral("sum_exams_fail"), 0);
    p.examsPercentage = intOr(json, QStringLiteral("exams_percentage"), 0);
    p.studyProgressPercent = intOr(json, QStringLiteral("study_progress_percent"), 0);
    // An absent key leaves the optional unset, while an empty array sets it to an empty list.
    if (has(json, QStringLiteral("trials")))
        p.trials = recordList<TrialData>(requireArray(json, QStringLiteral("trials")), QStringLiteral("trials"));
    if (has(json, QStringLiteral("plan_progress")))
        p.planProgress = recordList<PlanProgress>(requireArray(json, QStringLiteral("plan_progress")), QStringLiteral("plan_progress"));
    p.quizStats = optRecord<QuizStats>(json, QStringLiteral("quiz_stats"));
    p.commentsStats = optRecord<CommentsStats>(json, QStringLiteral("comments_stats"));
    p.drivingStats = optRecord<DrivingStats>(json, QStringLiteral("driving_stats"));
    // A bool in memory but 1 or 0 in JSON, which is the form toJson() writes back.
    p.drivingDisabled = isOne(json, QStringLiteral("driving_disabled"));
    p.maxTracks = optInt(json, QStringLiteral("max_tracks"));
    p.quizBattleWins = intOr(json, QStringLiteral("quiz_battle_wins"), 0);
    p.quizBattleLoses = intOr(json, QStringLiteral("quiz_battle_loses"), 0);
    p.quizBattlePoints = intOr(json, QStringLiteral("quiz_battle_points"), 0);
    p.city = stringOr(json, QStringLiteral("city"), QString());
    return p;
}

// Optional fields go through the null helpers, the others are written directly. The order of
// entries does not matter, since QJsonObject keeps its keys sorted. A new field needs an entry
// here and a read in fromJson(), or it is lost when a profile is written and read back.
QJsonObject Profile::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("phone"), phone},
        {QStringLiteral("image"), image},
        {QStringLiteral("email"), email},
        {QStringLiteral("vk_user_id"), orNull(vkUserId)},
        {QStringLiteral("ya_user_id"), orNull(yaUserId)},
        {QStringLiteral("permission_level"), permissionLevel},
        {QStringLiteral("level_issues"), levelIssues},
        {QStringLiteral("sum_answers_success"), sumAnswersSuccess},
        {QStringLiteral("sum_answers_fail"), sumAnswersFail},
        {QStringLiteral("answers_percentage"), answersPercentage},
        {QStringLiteral("sum_exams_success"), sumExamsSuccess},
        {QStringLiteral("sum_exams_fail"), sumExamsFail},
        {QStringLiteral("exams_percentage"), examsPercentage},
        {QStringLiteral("study_progress_percent"), studyProgressPercent},
        {QStringLiteral("trials"), listOrNull(trials)},
        {QStringLiteral("plan_progress"), listOrNull(planProgress)},
        {QStringLiteral("quiz_stats"), recordOrNull(quizStats)},
        {QStringLiteral("comments_stats"), recordOrNull(commentsStats)},
        {QStringLiteral("driving_stats"), recordOrNull(drivingStats)},
        {QStringLiteral("driving_disabled"), drivingDisabled ? 1 : 0},
        {QStringLiteral("max_tracks"), orNull(maxTracks)},
        {QStringLiteral("quiz_battle_points"), quizBattlePoints},
        {QStringLiteral("quiz_battle_wins"), quizBattleWins},
        {QStringLiteral("quiz_battle_loses"), quizBattleLoses},
        {QStringLiteral("city"), city},
    };
}

// QJsonDocument produces UTF-8 bytes, so they have to be decoded as UTF-8 for Cyrillic names to
// survive.
QString Profile::toStoredText() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}
