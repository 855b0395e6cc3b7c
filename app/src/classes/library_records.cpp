/*
 * Turns JSON objects about lessons, traffic rules, signs, markings and videos into plain value
 * records. Each record is built by a static fromJson that reads its keys through the jsonkit
 * helpers, and the records that hold lists build their elements through recordList or an explicit
 * loop. Several keys are read just to have their form checked, and their values are dropped.
 * Rules, signs, markings and the lessons of a type are stably sorted once read, so ties keep the
 * order of the answer.
 */
#include "library_records.h"

#include "classes.h"
#include "json_kit.h"

#include <algorithm>

using namespace jsonkit;

// An empty path is skipped, not kept as a gap: with image1 empty and image2 "b.png" the list is
// just "b.png". A position in the result therefore does not tell which field it came from.
QStringList LessonCard::getImages() const
{
    QStringList out;
    if (!image1.isEmpty())
        out.append(image1);
    if (!image2.isEmpty())
        out.append(image2);
    return out;
}

// The id has to pass requireInt but is not kept, as the record has no field for it.
LessonCard LessonCard::fromJson(const QJsonObject &json)
{
    (void)requireInt(json, QStringLiteral("id"));
    LessonCard c;
    c.title = textOf(json, QStringLiteral("title"));
    c.content = textOf(json, QStringLiteral("content"));
    c.image1 = textOf(json, QStringLiteral("image1"));
    c.image2 = textOf(json, QStringLiteral("image2"));
    return c;
}

// Here num is read as an integer, unlike the num of sign and marking chapters, which stays text.
PddChapter PddChapter::fromJson(const QJsonObject &json)
{
    (void)requireInt(json, QStringLiteral("id"));
    PddChapter c;
    c.num = requireInt(json, QStringLiteral("num"));
    c.title = textOf(json, QStringLiteral("title"));
    return c;
}

PddRule PddRule::fromJson(const QJsonObject &json)
{
    PddRule r;
    r.title = textOf(json, QStringLiteral("title"));
    r.description = requireString(json, QStringLiteral("description"));
    return r;
}

RuleChapter RuleChapter::fromJson(const QJsonObject &json)
{
    RuleChapter c;
    c.title = requireString(json, QStringLiteral("title"));
    c.rules = recordList<PddRule>(requireArray(json, QStringLiteral("rules")), QStringLiteral("rules"));
    // The titles hold rule numbers, so they are compared naturally: "2.1" comes before "10.1",
    // where a plain text comparison would put "10.1" first.
    std::stable_sort(c.rules.begin(), c.rules.end(),
                     [](const PddRule &a, const PddRule &b) { return naturalCompare(a.title, b.title) < 0; });
    return c;
}

namespace {

// Sign and Mark are separate types with the same four text fields, and this fills either one. T
// must be default-constructible and have num, title, description and image.
template <typename T>
T roadItem(const QJsonObject &json)
{
    (void)requireInt(json, QStringLiteral("id"));
    T item;
    item.num = textOf(json, QStringLiteral("num"));
    item.title = textOf(json, QStringLiteral("title"));
    item.description = textOf(json, QStringLiteral("description"));
    item.image = textOf(json, QStringLiteral("image"));
    return item;
}

// The chapter's list; absent, null, an empty list or an empty object give none.
template <typename T>
QList<T> chapterItems(const QJsonObject &json, const QString &key)
{
    if (!has(json, key))
        return {};
    const QJsonValue value = json.value(key);
    // An empty object has to be caught before requireArray, which is meant for lists. An object
    // that has keys is not caught here and goes on to that call.
    if (value.isObject() && value.toObject().isEmpty())
        return {};
    QList<T> items = recordList<T>(requireArray(json, key), key);
    // num is text, so the natural comparison is what puts "2.9" ahead of "2.10". Items with equal
    // numbers stay as the answer listed them.
    std::stable_sort(items.begin(), items.end(), [](const T &a, const T &b) { return naturalCompare(a.num, b.num) < 0; });
    return items;
}

} // namespace

Sign Sign::fromJson(const QJsonObject &json) { return roadItem<Sign>(json); }
Mark Mark::fromJson(const QJsonObject &json) { return roadItem<Mark>(json); }

// The title goes through requireString, while the signs may be missing: chapterItems then leaves
// the list empty.
SignChapter SignChapter::fromJson(const QJsonObject &json)
{
    (void)requireInt(json, QStringLiteral("id"));
    SignChapter c;
    c.num = textOf(json, QStringLiteral("num"));
    c.title = requireString(json, QStringLiteral("title"));
    c.signs = chapterItems<Sign>(json, QStringLiteral("signs"));
    return c;
}

MarkChapter MarkChapter::fromJson(const QJsonObject &json)
{
    (void)requireInt(json, QStringLiteral("id"));
    MarkChapter c;
    c.num = textOf(json, QStringLiteral("num"));
    c.title = requireString(json, QStringLiteral("title"));
    c.marks = chapterItems<Mark>(json, QStringLiteral("marks"));
    return c;
}

OsvVideo OsvVideo::fromJson(const QJsonObject &json)
{
    OsvVideo v;
    v.id = requireInt(json, QStringLiteral("id"));
    v.title = requireString(json, QStringLiteral("title"));
    v.preview = optString(json, QStringLiteral("preview"));
    v.youtube = optString(json, QStringLiteral("youtube"));
    v.watched = boolOr(json, QStringLiteral("watched"), false);
    v.isAvailable = boolOr(json, QStringLiteral("is_available"), false);
    // No field receives these three keys. The calls matter for their check alone, so removing them
    // would leave the values unverified.
    checkString(json, QStringLiteral("rutube"));
    checkString(json, QStringLiteral("nuum"));
    checkString(json, QStringLiteral("plvideo"));
    return v;
}

StudyVideo StudyVideo::fromJson(const QJsonObject &json)
{
    StudyVideo v;
    v.id = requireInt(json, QStringLiteral("id"));
    v.title = requireString(json, QStringLiteral("title"));
    v.videoId = optString(json, QStringLiteral("video_id"));
    v.embedUrl = optString(json, QStringLiteral("embed_url"));
    checkString(json, QStringLiteral("preview"));
    checkString(json, QStringLiteral("type"));
    checkBool(json, QStringLiteral("watched"));
    return v;
}

LessonTypeTile LessonTypeTile::fromJson(const QJsonObject &json)
{
    LessonTypeTile t;
    t.id = requireInt(json, QStringLiteral("id"));
    t.lessonsCount = requireInt(json, QStringLiteral("lessons_count"));
    // QJsonObject::value gives an Undefined value for a missing key, so valueText is handed that
    // case too, both here and for the image.
    t.title = valueText(json.value(QStringLiteral("title")));
    t.image = valueText(json.value(QStringLiteral("image")));
    return t;
}

// Tiles keep the order of the answer. The first entry that is not an object ends the read with an
// exception naming its zero-based place, such as "lessons_types.2" for the third, and no partial
// list is returned.
std::vector<LessonTypeTile> LessonTypeTile::listFromAnswer(const QJsonObject &answer)
{
    const QJsonArray list = requireArray(answer, QStringLiteral("lessons_types"));
    std::vector<LessonTypeTile> types;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject())
            throw FormatException(QStringLiteral("lessons_types.%1").arg(i), QStringLiteral("expected an object"));
        types.push_back(fromJson(list.at(i).toObject()));
    }
    return types;
}

LessonSummary LessonSummary::fromJson(const QJsonObject &json)
{
    LessonSummary l;
    l.id = requireInt(json, QStringLiteral("id"));
    l.title = requireString(json, QStringLiteral("title"));
    // These texts must be present as strings although the record does not keep them.
    for (const char *key : {"slug", "description", "content"})
        (void)requireString(json, QLatin1String(key));
    // A lesson that falls back to 0 sorts ahead of those with positive orders in LessonTypeAnswer.
    l.order = intOr(json, QStringLiteral("order"), 0);
    checkInt(json, QStringLiteral("theme_id"));
    l.cardsCount = intOr(json, QStringLiteral("cards_count"), 0);
    return l;
}

LessonTypeAnswer LessonTypeAnswer::fromJson(const QJsonObject &answer)
{
    const QJsonObject type = requireObject(answer, QStringLiteral("lesson_type"));
    // The lambda reads just the heading, so the list of lessons is still empty when the loop below
    // starts to fill it. nested gets the enclosing key because the keys inside are named relative
    // to that object.
    LessonTypeAnswer a = nested<LessonTypeAnswer>(QStringLiteral("lesson_type"), [&] {
        LessonTypeAnswer t;
        t.id = requireInt(type, QStringLiteral("id"));
        t.lessonsCount = optInt(type, QStringLiteral("lessons_count"));
        t.title = valueText(type.value(QStringLiteral("title")));
        return t;
    });
    const QJsonArray list = requireArray(answer, QStringLiteral("lessons"));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString at = QStringLiteral("lessons.%1").arg(i);
        if (!list.at(i).isObject())
            throw FormatException(at, QStringLiteral("expected an object"));
        a.lessons.push_back(nested<LessonSummary>(at, [&] { return LessonSummary::fromJson(list.at(i).toObject()); }));
    }
    // Sorting waits until the whole list is read. Lessons A, B and C with orders 2, 1 and 2 come
    // out as B, A, C.
    std::stable_sort(a.lessons.begin(), a.lessons.end(),
                     [](const LessonSummary &x, const LessonSummary &y) { return x.order < y.order; });
    return a;
}

LessonAnswer LessonAnswer::fromJson(const QJsonObject &answer)
{
    LessonAnswer a;
    // The cards stay unset when the key is missing, which callers can tell apart from a list
    // without cards.
    a.lesson = requireRecord<LessonSummary>(answer, QStringLiteral("lesson"));
    if (has(answer, QStringLiteral("cards")))
        a.cards = recordList<LessonCard>(requireArray(answer, QStringLiteral("cards")), QStringLiteral("cards"));
    return a;
}
