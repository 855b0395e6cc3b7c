/*
 * Builds the library records (signs, marks, rules, lessons and videos) from JSON and checks both
 * what they hold and how they fail. Successful reads show sorting, number-to-text conversion and
 * optional fields. Failing reads go through failingKey, which runs a callback and gives the key
 * the failure names, so the tests pin the exact path, such as rules.0.description, and not merely
 * that an error occurred.
 */
#include "support/records_fixture.h"
#include "support/test_main.h"

#include "src/classes/classes.h"

#include <QJsonDocument>

using records_fixture::fixture;
using records_fixture::failingKey;

namespace {

// Keeps the order of the signs, so comparing the returned list checks the sorting as well as the
// contents.
QStringList nums(const QList<Sign> &signs)
{
    QStringList out;
    for (const Sign &s : signs)
        out << s.num;
    return out;
}

} // namespace

class LibraryRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void signsComeInNaturalOrder()
    {
        const SignChapter chapter = SignChapter::fromJson(fixture("sign_chapter.json"));
        QCOMPARE(chapter.num, QStringLiteral("1"));
        // Plain text order would put 1.10 ahead of 1.2; here the part after the dot counts as the
        // number 10.
        QCOMPARE(nums(chapter.signs), (QStringList{"1.1", "1.2", "1.10"}));
        // QString treats null and empty as equal, so this holds for either and doesn't tell them
        // apart.
        QCOMPARE(chapter.signs.first().description, QString());
    }

    void chapterWithoutItemsIsEmpty_data()
    {
        QTest::addColumn<QJsonValue>("signs");
        QTest::newRow("absent") << QJsonValue();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("empty list") << QJsonValue(QJsonArray{});
        // An empty object is accepted in place of an empty list, for signs and marks alike.
        QTest::newRow("empty object") << QJsonValue(QJsonObject{});
    }
    void chapterWithoutItemsIsEmpty()
    {
        QFETCH(QJsonValue, signs);
        QJsonObject json{{"id", 1}, {"title", "Разметка"}};
        if (!signs.isUndefined()) {
            json["signs"] = signs;
            json["marks"] = signs;
        }
        QVERIFY(SignChapter::fromJson(json).signs.isEmpty());
        QVERIFY(MarkChapter::fromJson(json).marks.isEmpty());
    }

    void ruleChapterNeedsItsRules()
    {
        // Unlike signs and marks, a missing list of rules is an error and not an empty chapter.
        QCOMPARE(failingKey([] { RuleChapter::fromJson({{"title", "Общие положения"}}); }), QStringLiteral("rules"));
        // The rules arrive as 11.10, 11.2, 11.1 and must leave as 11.1, 11.2, 11.10. One title is
        // a JSON number and is turned into text before sorting; 11.10 has to be text, since as a
        // number it would lose its last zero.
        const RuleChapter c = RuleChapter::fromJson({{"title", "Обгон"}, {"num", 11},
            {"rules", QJsonArray{QJsonObject{{"title", "11.10"}, {"description", "x"}}, QJsonObject{{"title", 11.2}, {"description", "y"}},
                                 QJsonObject{{"title", "11.1"}, {"description", "z"}}}}});
        QCOMPARE(c.rules.size(), 3);
        QCOMPARE(c.rules.at(0).title, QStringLiteral("11.1"));
        QCOMPARE(c.rules.at(1).title, QStringLiteral("11.2"));
        QCOMPARE(c.rules.at(2).title, QStringLiteral("11.10"));
        // The index counts from 0 in the list as received, and the path joins list, index and
        // field with dots.
        QCOMPARE(failingKey([] { RuleChapter::fromJson({{"title", "x"}, {"rules", QJsonArray{QJsonObject{{"title", "1"}}}}}); }),
                 QStringLiteral("rules.0.description"));
    }

    void numbersBecomeText()
    {
        const Sign s = Sign::fromJson({{"id", 1}, {"num", 3}, {"title", "Знак"}});
        QCOMPARE(s.num, QStringLiteral("3"));
        // The title is missing here too, but the id is the failure reported. Reading the fields in
        // another order would change the key.
        QCOMPARE(failingKey([] { Sign::fromJson({{"num", 3}}); }), QStringLiteral("id"));
        QCOMPARE(PddChapter::fromJson({{"id", 1}, {"num", 4}, {"title", 5}}).title, QStringLiteral("5"));
        // Conversion goes one way: a number is accepted where text is wanted, as with title 5
        // above, but the text "4" is refused for num, which must be a number in this record.
        QCOMPARE(failingKey([] { PddChapter::fromJson({{"id", 1}, {"num", "4"}}); }), QStringLiteral("num"));
    }

    void lessonCardImages_data()
    {
        QTest::addColumn<QString>("image1");
        QTest::addColumn<QString>("image2");
        QTest::addColumn<QStringList>("images");
        QTest::newRow("both") << "/a.png" << "/b.png" << QStringList{"/a.png", "/b.png"};
        // An empty address is left out rather than kept as a blank entry, so the second image
        // moves to the front.
        QTest::newRow("only second") << "" << "/b.png" << QStringList{"/b.png"};
        QTest::newRow("none") << "" << "" << QStringList{};
    }
    void lessonCardImages()
    {
        QFETCH(QString, image1);
        QFETCH(QString, image2);
        QFETCH(QStringList, images);
        // The 5 under "images" would be a malformed list, yet the read succeeds: the pictures come
        // from image1 and image2 alone.
        const LessonCard card = LessonCard::fromJson({{"id", 1}, {"title", "Урок"}, {"image1", image1}, {"image2", image2}, {"images", 5}});
        QCOMPARE(card.getImages(), images);
    }

    void videos()
    {
        const OsvVideo v = OsvVideo::fromJson({{"id", 4}, {"title", "Перекрёстки"}, {"youtube", "abc123"}, {"rutube", QJsonValue::Null}, {"is_available", true}});
        QCOMPARE(v.youtube, std::optional<QString>("abc123"));
        // Preview and watched are absent from the JSON and stay unset, which differs from being
        // present and false.
        QVERIFY(!v.preview && !v.watched && v.isAvailable);
        // The key nuum is optional, as the first video reads without it, but when present it can't
        // be a number.
        QCOMPARE(failingKey([] { OsvVideo::fromJson({{"id", 4}, {"title", "x"}, {"nuum", 5}}); }), QStringLiteral("nuum"));
        QCOMPARE(failingKey([] { OsvVideo::fromJson({{"id", 4}}); }), QStringLiteral("title"));

        const StudyVideo s = StudyVideo::fromJson({{"id", 9}, {"title", "Знаки"}, {"video_id", "xyz"}, {"watched", false}});
        QVERIFY(!s.embedUrl);
        // The flag must be a real boolean; 1 is refused, while the false above is read.
        QCOMPARE(failingKey([] { StudyVideo::fromJson({{"id", 9}, {"title", "x"}, {"watched", 1}}); }), QStringLiteral("watched"));
        // The player is handed a list video made from a study video without an embed address.
        const OsvVideo forPlayer{s.id, s.title, std::nullopt, s.videoId, false, false};
        QCOMPARE(forPlayer.youtube, std::optional<QString>("xyz"));
    }

    // A lesson as the study aids read it on its type's page and on its own.
    void lessonTypeAnswerSortsItsLessons()
    {
        // Passing Undefined leaves the order key out altogether, which is how a lesson without an
        // order is made.
        const auto lesson = [](int id, const QJsonValue &order) {
            QJsonObject l{{"id", id}, {"title", QStringLiteral("Урок %1").arg(id)}, {"slug", ""}, {"description", ""}, {"content", ""}};
            if (!order.isUndefined())
                l.insert("order", order);
            return l;
        };
        const LessonTypeAnswer answer = LessonTypeAnswer::fromJson(
            {{"lesson_type", QJsonObject{{"id", 4}, {"title", "Пособия"}}},
             {"lessons", QJsonArray{lesson(1, 2), lesson(2, QJsonValue::Undefined), lesson(3, 1), lesson(4, 1)}}});
        QCOMPARE(answer.id, 4);
        // The count may be missing from the heading of a single type, whereas the list of types
        // refuses an entry without it, as the "list: no count" row below shows.
        QVERIFY(!answer.lessonsCount);
        QList<qint64> ids;
        for (const LessonSummary &l : answer.lessons)
            ids << l.id;
        QCOMPARE(ids, (QList<qint64>{2, 3, 4, 1})); // no order is 0; equal orders keep the service's
    }

    void lessonAnswersNameTheFailingKey_data()
    {
        QTest::addColumn<int>("kind"); // 0 the list, 1 a type, 2 a lesson
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("key");
        // A lesson that satisfies the required keys, so the rows built on it fail at the one thing
        // they change. It has neither order nor theme_id, as both may be absent.
        const QJsonObject good{{"id", 7}, {"title", "Урок"}, {"slug", ""}, {"description", ""}, {"content", ""}};
        QTest::newRow("list: not a list") << 0 << QJsonObject{{"lessons_types", 3}} << "lessons_types";
        QTest::newRow("list: an element not an object") << 0 << QJsonObject{{"lessons_types", QJsonArray{1}}} << "lessons_types.0";
        // The key is named without the list and index in front, unlike lessons_types.0 in the row
        // above.
        QTest::newRow("list: no count") << 0 << QJsonObject{{"lessons_types", QJsonArray{QJsonObject{{"id", 1}}}}} << "lessons_count";
        QTest::newRow("type: no heading") << 1 << QJsonObject{{"lessons", QJsonArray{}}} << "lesson_type";
        // The valid lesson sits at index 0, so the path has to point at index 1 and not just at
        // the start of the list.
        QTest::newRow("type: a lesson without slug")
            << 1 << QJsonObject{{"lesson_type", QJsonObject{{"id", 1}}}, {"lessons", QJsonArray{good, QJsonObject{{"id", 8}, {"title", "x"}}}}}
            << "lessons.1.slug";
        QTest::newRow("lesson: cards not a list") << 2 << QJsonObject{{"lesson", good}, {"cards", "нет"}} << "cards";
        // The lambda changes a copy of the valid lesson, leaving the shared one intact. theme_id
        // is optional, but text in it is an error.
        QTest::newRow("lesson: theme as text") << 2 << QJsonObject{{"lesson", [&] { QJsonObject l = good; l.insert("theme_id", "a"); return l; }()}}
                                               << "lesson.theme_id";
    }
    void lessonAnswersNameTheFailingKey()
    {
        QFETCH(int, kind);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, key);
        QCOMPARE(failingKey([&] {
                     if (kind == 0)
                         LessonTypeTile::listFromAnswer(answer);
                     else if (kind == 1)
                         LessonTypeAnswer::fromJson(answer);
                     else
                         LessonAnswer::fromJson(answer);
                 }),
                 key);
    }
};

VELORA_TEST_MAIN(LibraryRecordsTest)
#include "tst_library_records.moc"
