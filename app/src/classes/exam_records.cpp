/*
 * Turns the service's exam JSON into plain value records and writes some of them back as JSON.
 * Reading goes from the outside in: a record's fromJson takes its keys through the jsonkit
 * helpers, and these call fromJson of the nested records. A bad value surfaces as a
 * FormatException whose key is a dotted path from the record being read, and the half-filled
 * record is dropped. Whether a key is required, optional or only checked depends on the helper
 * chosen for it, so swapping a helper changes which replies are accepted. The fixed table of
 * categories is the one piece of data kept here between calls.
 */
#include "exam_records.h"

#include "json_kit.h"
#include "toolkit/clock.h"

#include <algorithm>

using namespace jsonkit;

namespace {
// Writes an empty optional as an explicit null, so the key stays in the object. optInt reads that
// null back as no value.
QJsonValue orNull(const std::optional<qint64> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
} // namespace

// Only the order may be absent or null; a missing id, title or category fails the whole set entry,
// and with it the issue that holds it.
ExamSetRelation ExamSetRelation::fromJson(const QJsonObject &json)
{
    ExamSetRelation r;
    r.id = requireInt(json, QStringLiteral("id"));
    r.title = requireString(json, QStringLiteral("title"));
    r.categoryId = requireInt(json, QStringLiteral("category_id"));
    r.order = optInt(json, QStringLiteral("order"));
    return r;
}

QJsonObject ExamSetRelation::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("category_id"), categoryId},
        {QStringLiteral("order"), orNull(order)},
    };
}

// Compares the two lists as multisets. Chosen {3, 1} against right {1, 3} sorts to {1, 3} on both
// sides and succeeds; {1} fails on size, and {1, 1} fails on content, since duplicates are not
// merged.
bool ExamIssue::isSuccess() const
{
    if (answered.isEmpty() || answered.size() != correctAnswers.size())
        return false;
    // Sorting works on copies because the method is const and the answered list must keep the
    // order of the taps.
    QList<qint64> chosen = answered, right = correctAnswers;
    std::sort(chosen.begin(), chosen.end());
    std::sort(right.begin(), right.end());
    return chosen == right;
}

// The answers may be absent or null and then stay empty, but the right answers, images, chosen
// answers and sets must be lists, even if empty. The list name is passed twice on purpose: once to
// find the key and once to name a bad element, as in "answered.2".
ExamIssue ExamIssue::fromJson(const QJsonObject &json)
{
    ExamIssue i;
    i.id = requireInt(json, QStringLiteral("id"));
    i.title = requireString(json, QStringLiteral("title"));
    i.comment = requireString(json, QStringLiteral("comment"));
    i.order = optInt(json, QStringLiteral("order"));
    if (has(json, QStringLiteral("answers")))
        i.answers = stringList(requireArray(json, QStringLiteral("answers")), QStringLiteral("answers"));
    i.correctAnswers = intList(requireArray(json, QStringLiteral("correct_answers")), QStringLiteral("correct_answers"));
    i.hasMultipleAnswers = boolOr(json, QStringLiteral("has_multiple_answers"), false);
    i.images = stringList(requireArray(json, QStringLiteral("images")), QStringLiteral("images"));
    i.answered = intList(requireArray(json, QStringLiteral("answered")), QStringLiteral("answered"));
    i.bookmarked = boolOr(json, QStringLiteral("bookmarked"), false);
    i.commentsCount = intOr(json, QStringLiteral("comments_count"), 0);
    i.sets = recordList<ExamSetRelation>(requireArray(json, QStringLiteral("sets")), QStringLiteral("sets"));
    return i;
}

// Uses the same keys and value types that fromJson expects, so a written issue can be read again.
// A field added to one side has to be added to the other, or it is lost on the way through JSON.
QJsonObject ExamIssue::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("comment"), comment},
        {QStringLiteral("order"), orNull(order)},
        {QStringLiteral("answers"), QJsonArray::fromStringList(answers)},
        {QStringLiteral("correct_answers"), toJsonArray(correctAnswers)},
        {QStringLiteral("has_multiple_answers"), hasMultipleAnswers},
        {QStringLiteral("images"), QJsonArray::fromStringList(images)},
        {QStringLiteral("answered"), toJsonArray(answered)},
        {QStringLiteral("bookmarked"), bookmarked},
        {QStringLiteral("comments_count"), commentsCount},
        {QStringLiteral("sets"), toJsonArray(sets)},
    };
}

ExamCategory ExamCategory::fromJson(const QJsonObject &json)
{
    ExamCategory c;
    c.id = requireInt(json, QStringLiteral("id"));
    c.title = requireString(json, QStringLiteral("title"));
    c.description = stringOr(json, QStringLiteral("description"), QString());
    return c;
}

QJsonObject ExamCategory::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
}

// The counts must arrive as text: "12" gives 12, while a JSON number 12 is refused by
// requireString. Text that is not a whole number, such as an empty one, counts as 0 instead of
// failing.
ExamThemeStats ExamThemeStats::fromJson(const QJsonObject &json)
{
    ExamThemeStats s;
    s.success = parseInt(requireString(json, QStringLiteral("success"))).value_or(0);
    s.fail = parseInt(requireString(json, QStringLiteral("fail"))).value_or(0);
    return s;
}

ExamTheme ExamTheme::fromJson(const QJsonObject &json)
{
    ExamTheme t;
    t.id = requireInt(json, QStringLiteral("id"));
    // Takes a title of whatever JSON type and turns it into text, so a number 5 becomes "5";
    // absent or null gives an empty title.
    t.title = textOf(json, QStringLiteral("title"));
    t.categoryId = optInt(json, QStringLiteral("global_cat_id"));
    t.stat = optRecord<ExamThemeStats>(json, QStringLiteral("stat"));
    t.isAvailable = boolOr(json, QStringLiteral("is_available"), false);
    // The order is not stored, yet a present value that is not an integer still fails the theme.
    checkInt(json, QStringLiteral("order"));
    return t;
}

// The solved count is read only to insist that it is there and an integer; the record does not
// keep it. A null or absent next theme leaves the optional empty.
ExamThemesSummary ExamThemesSummary::fromJson(const QJsonObject &json)
{
    ExamThemesSummary s;
    s.total = requireInt(json, QStringLiteral("total"));
    (void)requireInt(json, QStringLiteral("solved"));
    s.percent = requireInt(json, QStringLiteral("percent"));
    s.next = optRecord<ExamTheme>(json, QStringLiteral("next"));
    return s;
}

ExamIssueCommentUser ExamIssueCommentUser::fromJson(const QJsonObject &json)
{
    ExamIssueCommentUser u;
    u.id = requireInt(json, QStringLiteral("id"));
    u.name = requireString(json, QStringLiteral("name"));
    u.image = requireString(json, QStringLiteral("image"));
    u.city = requireString(json, QStringLiteral("city"));
    return u;
}

ExamIssueComment ExamIssueComment::fromJson(const QJsonObject &json)
{
    ExamIssueComment c;
    c.id = requireInt(json, QStringLiteral("id"));
    c.user = requireRecord<ExamIssueCommentUser>(json, QStringLiteral("user"));
    c.isHighlight = boolOr(json, QStringLiteral("is_highlight"), false);
    c.comment = stringOr(json, QStringLiteral("comment"), QString());
    // A time without a zone is taken as UTC here, unlike the exam and quiz dates, which go through
    // requireDateTime and are then local.
    c.createdAt = requireUtcDateTime(json, QStringLiteral("created_at"));
    c.likes = intOr(json, QStringLiteral("likes"), 0);
    c.dislikes = intOr(json, QStringLiteral("dislikes"), 0);
    c.isLiked = boolOr(json, QStringLiteral("is_liked"), false);
    c.isDisliked = boolOr(json, QStringLiteral("is_disliked"), false);
    return c;
}

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. The position of the first entry matters: appCategoryFor falls back to it, and its id
// 23 equals defaultCategoryId.
const QList<AppCategory> &appCategories()
{
    static const QList<AppCategory> list{
        {QStringLiteral("abm"), {QStringLiteral("Автомобили"), QStringLiteral("Мотоциклы")}, 23, QStringLiteral("city-bg"), QStringLiteral("car"), 0xEFF7},
        {QStringLiteral("cd"), {QStringLiteral("Грузовые"), QStringLiteral("Автобусы")}, 21, QStringLiteral("city-bg"), QStringLiteral("truck"), 0xE558},
        {QStringLiteral("a1"), {QStringLiteral("Квадроциклы"), QStringLiteral("Снегоходы")}, 24, QStringLiteral("forest-bg"), QStringLiteral("quad"), 0xE503},
        {QStringLiteral("СИМ"), {QStringLiteral("Электро"), QStringLiteral("самокаты")}, 95, QStringLiteral("city-bg"), QStringLiteral("scooter"), 0xEB1F},
    };
    return list;
}

// Id 24 finds the "a1" entry, while an unlisted id such as 99 gives the "abm" entry.
const AppCategory &appCategoryFor(qint64 categoryId)
{
    // Must stay a reference: with a copy of the list, the returned entry would die with this call.
    const auto &list = appCategories();
    for (const AppCategory &c : list)
        if (c.categoryId == categoryId)
            return c;
    return list.first();
}

QuizQuestion QuizQuestion::fromJson(const QJsonObject &json)
{
    QuizQuestion q;
    q.id = intOr(json, QStringLiteral("id"), 0);
    // An absent or null date means the current moment, so two reads of such a reply can differ. A
    // date that is present but unreadable still fails.
    q.date = has(json, QStringLiteral("date")) ? requireDateTime(json, QStringLiteral("date")) : Clock::now();
    q.issue = requireRecord<ExamIssue>(json, QStringLiteral("issue"));
    q.success = optInt(json, QStringLiteral("success"));
    q.fail = optInt(json, QStringLiteral("fail"));
    q.quizStats = intList(requireArray(json, QStringLiteral("quiz_stats")), QStringLiteral("quiz_stats"));
    return q;
}

// The date goes through writeDateTime, whose text requireDateTime can read back; the two counts
// are written as null when there is none.
QJsonObject QuizQuestion::toJson() const
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("date"), writeDateTime(date)},
        {QStringLiteral("quiz_stats"), toJsonArray(quizStats)},
        {QStringLiteral("issue"), issue.toJson()},
        {QStringLiteral("success"), orNull(success)},
        {QStringLiteral("fail"), orNull(fail)},
    };
}

// Both answers are kept as text because isRight compares them character for character; absent or
// null becomes empty text.
InnerExamAnswer InnerExamAnswer::fromJson(const QJsonObject &json)
{
    InnerExamAnswer a;
    a.sets = stringList(requireArray(json, QStringLiteral("sets")), QStringLiteral("sets"));
    a.correctAnswers = stringOr(json, QStringLiteral("correct_answers"), QString());
    a.answered = stringOr(json, QStringLiteral("answered"), QString());
    return a;
}

// Names its own list "summary", so a failure reads like "summary.3.sets". The caller therefore
// passes the array straight in; wrapping the call in nested would repeat the name in the path.
InnerExamSummary InnerExamSummary::fromJson(const QJsonArray &list)
{
    InnerExamSummary s;
    s.answers = recordList<InnerExamAnswer>(list, QStringLiteral("summary"));
    return s;
}

// The exam id, user id and result text must be present with the right type although they are not
// kept, so a reply lacking one of them is rejected.
InnerExamResult InnerExamResult::fromJson(const QJsonObject &json)
{
    InnerExamResult r;
    (void)requireInt(json, QStringLiteral("exam_id"));
    (void)requireInt(json, QStringLiteral("user_id"));
    (void)requireString(json, QStringLiteral("result"));
    r.status = requireString(json, QStringLiteral("status"));
    r.resultDate = requireDateTime(json, QStringLiteral("result_date"));
    r.elapsed = requireString(json, QStringLiteral("elapsed"));
    // A result without extra time may carry null as well as an empty text.
    r.elapsedExtra = stringOr(json, QStringLiteral("elapsed_extra"), QString());
    return r;
}

InnerExam InnerExam::fromJson(const QJsonObject &json)
{
    InnerExam e;
    e.id = requireInt(json, QStringLiteral("id"));
    e.drivingSchoolId = requireInt(json, QStringLiteral("driving_school_id"));
    e.title = stringOr(json, QStringLiteral("title"), QString());
    e.category = requireRecord<ExamCategory>(json, QStringLiteral("category"));
    e.startDate = requireDateTime(json, QStringLiteral("start_date"));
    e.endDate = requireDateTime(json, QStringLiteral("end_date"));
    e.themes = recordList<ExamTheme>(requireArray(json, QStringLiteral("themes")), QStringLiteral("themes"));
    e.setsCount = optInt(json, QStringLiteral("sets_count"));
    e.failsCount = optInt(json, QStringLiteral("fails_count"));
    e.time = optInt(json, QStringLiteral("time"));
    // The key is read raw because it has two valid shapes. An object is built as the result, with
    // failures reported as "user_result.status" and the like; false, null and an absent key all
    // mean no result; true, a number, text or a list fails.
    const QJsonValue result = json.value(QStringLiteral("user_result"));
    if (result.isObject())
        e.userResult = nested<InnerExamResult>(QStringLiteral("user_result"), [&] { return InnerExamResult::fromJson(result.toObject()); });
    else if (!(result.isBool() && !result.toBool()) && !result.isNull() && !result.isUndefined())
        throw FormatException(QStringLiteral("user_result"), QStringLiteral("expected an object or false"));
    e.summary = InnerExamSummary::fromJson(requireArray(json, QStringLiteral("summary")));
    e.currentState = requireString(json, QStringLiteral("current_state"));
    return e;
}
