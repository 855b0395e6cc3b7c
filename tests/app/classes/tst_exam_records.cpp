/*
 * Checks how the exam and quiz records decode from JSON, encode back and report bad input. Most
 * tests load a fixture, remove or spoil one key and compare the path of the key that failed, such
 * as "sets.0.category_id". Others cover the rules on top of the data: comparing chosen answers,
 * finding a category and filling in a missing date. The last test takes a quiz question through
 * the key-value store.
 */
#include "support/records_fixture.h"
#include "support/test_main.h"

#include "src/classes/classes.h"
#include "support/store_fixture.h"
#include "toolkit/clock.h"

#include <QJsonDocument>

using records_fixture::fixture;
using records_fixture::failingKey;

namespace {

// Works on its own copy, so one fixture can serve several checks in a row. Only a top-level key
// can be removed; a nested object has to be stripped first and put back.
QJsonObject without(QJsonObject json, const QString &key)
{
    json.remove(key);
    return json;
}

} // namespace

class ExamRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test, even a failed one, so a clock fixed by one test can't leak into the
    // next.
    void cleanup() { Clock::reset(); }

    void questionDecodesFromTheServiceAnswer()
    {
        const ExamIssue issue = ExamIssue::fromJson(fixture("exam_issue.json"));
        QCOMPARE(issue.id, 812);
        QCOMPARE(issue.answers.size(), 3);
        QCOMPARE(issue.correctAnswers, (QList<qint64>{0, 2}));
        QCOMPARE(issue.sets.size(), 2);
        QCOMPARE(issue.sets.at(1).title, QStringLiteral("Обгон"));
        // The second set has no order, and an optional field must stay empty rather than become 0.
        QVERIFY(!issue.sets.at(1).order);
        QCOMPARE(ExamIssue::fromJson(issue.toJson()), issue);
    }

    void successComparesTheChosenAnswersAsASet_data()
    {
        QTest::addColumn<QList<qint64>>("answered");
        QTest::addColumn<QList<qint64>>("correct");
        QTest::addColumn<bool>("success");
        using L = QList<qint64>;
        QTest::newRow("same order") << L{0, 1} << L{0, 1} << true;
        QTest::newRow("tapped in another order") << L{1, 0} << L{0, 1} << true;
        QTest::newRow("one right answer") << L{2} << L{2} << true;
        QTest::newRow("wrong answer") << L{1} << L{2} << false;
        QTest::newRow("only part of the answers") << L{0} << L{0, 1} << false;
        QTest::newRow("an extra answer") << L{0, 1, 2} << L{0, 1} << false;
        // The sizes match and each chosen answer is a right one, so comparing sizes and membership
        // would wrongly accept this. Answer 1 is still missing.
        QTest::newRow("same answer twice") << L{0, 0} << L{0, 1} << false;
        QTest::newRow("nothing chosen") << L{} << L{0} << false;
        // Two empty lists are equal, yet a question without a chosen answer never counts as
        // solved.
        QTest::newRow("nothing chosen, nothing right") << L{} << L{} << false;
    }
    void successComparesTheChosenAnswersAsASet()
    {
        QFETCH(QList<qint64>, answered);
        QFETCH(QList<qint64>, correct);
        QFETCH(bool, success);
        ExamIssue issue;
        issue.answered = answered;
        issue.correctAnswers = correct;
        QCOMPARE(issue.isSuccess(), success);
        // Guards against sorting the list in place for the comparison.
        QCOMPARE(issue.answered, answered); // the taps keep their order
    }

    void questionKeysAndTheirFailures()
    {
        const QJsonObject json = fixture("exam_issue.json");
        // A missing "answers" gives an empty list, whereas "images" and "answered" are required
        // and fail by name.
        QVERIFY(ExamIssue::fromJson(without(json, "answers")).answers.isEmpty());
        QCOMPARE(failingKey([&] { ExamIssue::fromJson(without(json, "images")); }), QStringLiteral("images"));
        QCOMPARE(failingKey([&] { ExamIssue::fromJson(without(json, "answered")); }), QStringLiteral("answered"));
        QJsonObject badAnswer = json;
        badAnswer["answers"] = QJsonArray{"да", 2};
        // Positions in the path count from 0: the number 2 is the second element, hence
        // "answers.1".
        QCOMPARE(failingKey([&] { ExamIssue::fromJson(badAnswer); }), QStringLiteral("answers.1"));
        QJsonObject badSet = json;
        badSet["sets"] = QJsonArray{QJsonObject{{"id", 1}, {"title", "Билет 1"}}};
        QCOMPARE(failingKey([&] { ExamIssue::fromJson(badSet); }), QStringLiteral("sets.0.category_id"));
    }

    void themeStatisticsMustBeText_data()
    {
        QTest::addColumn<QJsonValue>("success");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("text 5") << QJsonValue("5") << "5";
        // Text that isn't a number gives 0 instead of a failure, while a real number in the next
        // row is refused. The type is strict, the content is not.
        QTest::newRow("text abc") << QJsonValue("abc") << "0";
        QTest::newRow("number 5") << QJsonValue(5) << "stat.success";
        QTest::newRow("missing") << QJsonValue() << "stat.success";
    }
    void themeStatisticsMustBeText()
    {
        QFETCH(QJsonValue, success);
        QFETCH(QString, outcome);
        QJsonObject stat{{"fail", "2"}};
        if (!success.isUndefined())
            stat["success"] = success;
        // The numeric title is deliberate: unlike the statistics, a title accepts a number and
        // turns it into the text "12".
        const QJsonObject theme{{"id", 4}, {"title", 12}, {"stat", stat}, {"is_available", true}};
        QString got;
        // Both outcomes end up in one string, the decoded count or the path of the failing key, so
        // one column can describe either.
        try {
            const ExamTheme t = ExamTheme::fromJson(theme);
            QCOMPARE(t.title, QStringLiteral("12"));
            QCOMPARE(t.stat->fail, 2);
            got = QString::number(t.stat->success);
        } catch (const FormatException &e) {
            got = e.key();
        }
        QCOMPARE(got, outcome);
    }

    void themeSummaryAndOptionalParts()
    {
        const auto s = ExamThemesSummary::fromJson({{"total", 40}, {"solved", 3}, {"percent", 7}, {"next", QJsonObject{{"id", 5}}}});
        QCOMPARE(s.total, 40);
        QCOMPARE(s.next->id, 5);
        QVERIFY(!s.next->stat);
        // An explicit null for "next" means no next theme, not an error.
        QVERIFY(!ExamThemesSummary::fromJson({{"total", 40}, {"solved", 3}, {"percent", 7}, {"next", QJsonValue::Null}}).next);
        QCOMPARE(failingKey([] { ExamThemesSummary::fromJson({{"total", 40}, {"percent", 7}}); }), QStringLiteral("solved"));
        // An optional field may be absent, but when present it must have the right type: the text
        // "1" is no order.
        QCOMPARE(failingKey([] { ExamTheme::fromJson({{"id", 1}, {"order", "1"}}); }), QStringLiteral("order"));
        QCOMPARE(ExamCategory::fromJson({{"id", 23}, {"title", "ABM"}}).description, QString());
    }

    void commentTimeIsUtc()
    {
        const QJsonObject json{{"id", 1}, {"created_at", "2024-03-05 10:00:00"},
                               {"user", QJsonObject{{"id", 2}, {"name", "Ира"}, {"image", ""}, {"city", "Казань"}}}};
        const ExamIssueComment c = ExamIssueComment::fromJson(json);
        // The service's time carries no zone and is read as UTC. The date of the question of the
        // day is local time instead.
        QCOMPARE(c.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        QCOMPARE(c.user.city, QStringLiteral("Казань"));
        QCOMPARE(failingKey([&] { ExamIssueComment::fromJson(without(json, "user")); }), QStringLiteral("user"));
        QJsonObject noCity = json;
        noCity["user"] = QJsonObject{{"id", 2}, {"name", "Ира"}, {"image", ""}};
        // The path runs through the nested record, so the message tells a missing user from a user
        // without a city.
        QCOMPARE(failingKey([&] { ExamIssueComment::fromJson(noCity); }), QStringLiteral("user.city"));
    }

    void unknownCategoryFallsBackToTheFirst()
    {
        QCOMPARE(appCategories().size(), 4);
        // Categories are found by their id, not by their position in the list.
        QCOMPARE(appCategoryFor(24).title, QStringLiteral("a1"));
        QCOMPARE(appCategoryFor(95).labels, (QStringList{"Электро", "самокаты"}));
        // An unknown id gives the first category instead of failing, so a caller always gets a
        // usable one.
        QCOMPARE(appCategoryFor(999).title, QStringLiteral("abm"));
        QCOMPARE(appCategoryFor(999).categoryId, defaultCategoryId);
    }

    void questionOfTheDayRoundTrip()
    {
        const QuizQuestion q = QuizQuestion::fromJson(fixture("quiz_question.json"));
        QCOMPARE(q.date, QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime));
        QCOMPARE(q.quizStats, (QList<qint64>{120, 30, 15}));
        const QuizQuestion back = QuizQuestion::fromJson(q.toJson());
        // Comparing whole records catches a field lost in toJson(); the checks after it name
        // single values for easier diagnosis.
        QCOMPARE(back, q);
        QCOMPARE(back.issue.answered, (QList<qint64>{1}));
        QCOMPARE(back.success, std::optional<qint64>(120));
        // The fixture's numbers agree with each other: 45 wrong answers are the 30 and 15 from
        // quizStats, beside 120 right ones.
        QCOMPARE(back.fail, std::optional<qint64>(45));
    }

    void questionOfTheDayDefaultsAndFailures()
    {
        const QDateTime now(QDate(2024, 6, 1), QTime(8, 0));
        // A missing date becomes the current time. With the clock running, the decoded value would
        // differ from now and the comparison could not be exact.
        Clock::setFixed(now);
        QJsonObject json = fixture("quiz_question.json");
        json.remove("date");
        json.remove("success");
        const QuizQuestion q = QuizQuestion::fromJson(json);
        QCOMPARE(q.date, now);
        QVERIFY(!q.success);
        // The date and success are already gone from json, but as optional keys they don't hide
        // the failure of the required one.
        QCOMPARE(failingKey([&] { QuizQuestion::fromJson(without(json, "quiz_stats")); }), QStringLiteral("quiz_stats"));
        QCOMPARE(failingKey([&] { QuizQuestion::fromJson(without(json, "issue")); }), QStringLiteral("issue"));
        QJsonObject badIssue = json;
        // The inner object is stripped and put back by hand, and the failing path gains the prefix
        // "issue.".
        badIssue["issue"] = without(json["issue"].toObject(), "images");
        QCOMPARE(failingKey([&] { QuizQuestion::fromJson(badIssue); }), QStringLiteral("issue.images"));
    }

    void questionOfTheDaySurvivesAStoreRestart()
    {
        store_fixture::reset();
        QuizQuestion q = QuizQuestion::fromJson(fixture("quiz_question.json"));
        // The fixture has answer 1 chosen. Changing it to 2 shows that the user's choice is what
        // comes back, not the original data.
        q.issue.answered = {2};
        // The record is stored as compact JSON text, not as an object, so it has to be parsed
        // again after reading.
        KeyValueStore::get("default").write("quiz", QString::fromUtf8(QJsonDocument(q.toJson()).toJson(QJsonDocument::Compact)));
        // The restart lies between writing and reading, so the value must survive it to be found
        // below.
        store_fixture::restart();
        const QJsonObject stored = jsonkit::objectFromText(KeyValueStore::get("default").read("quiz"), "quiz");
        QCOMPARE(QuizQuestion::fromJson(stored), q);
    }
};

VELORA_TEST_MAIN(ExamRecordsTest)
#include "tst_exam_records.moc"
