/*
 * Feeds small hand-built JSON objects to Profile, QuizAnswer and TrialData and checks what the
 * decoding yields. Most cases start from minimal(), change one key through with() and read the
 * result with Profile::fromJson. They cover defaults for absent keys, which JSON types a field
 * accepts, the round trip through toJson(), and the key path carried by a FormatException. Each
 * _data slot fills the table that the slot of the same name runs over, one row at a time. The
 * clock is shared state, so a test that fixes it relies on cleanup() to release it.
 */
#include "support/test_main.h"

#include "src/classes/json_kit.h"
#include "src/profile/classes/profile.h"
#include "toolkit/clock.h"

namespace {
// Has to decode without error by itself, so that a failure in a changed copy can be put down to
// the one key that was changed.
QJsonObject minimal()
{
    return {{"id", 7}, {"name", "Анна"}, {"image", "/u/7.png"}};
}

// Works on its own copy of the object. Only an Undefined value removes the key; a default-built
// QJsonValue is Null and is stored as JSON null.
QJsonObject with(QJsonObject json, const QString &key, const QJsonValue &value)
{
    if (value.isUndefined())
        json.remove(key);
    else
        json[key] = value;
    return json;
}
} // namespace

class ProfileRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after every test function and data row, even one that stopped at a failed
    // check, so a fixed time can't leak into the next.
    void cleanup() { Clock::reset(); }

    void minimalProfileTakesDefaults()
    {
        const Profile p = Profile::fromJson(minimal());
        QCOMPARE(p.email, QStringLiteral("@"));
        QCOMPARE(p.phone, QString());
        QCOMPARE(p.permissionLevel, 0);
        // These stay empty optionals instead of records filled with zeros, so callers can tell "no
        // data" from "all zero".
        QVERIFY(!p.vkUserId && !p.trials && !p.quizStats && !p.drivingStats && !p.maxTracks);
        QVERIFY(!p.drivingDisabled);
    }

    void socialIdsAreReadFromText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("text 123") << QJsonValue("123") << std::optional<qint64>(123);
        QTest::newRow("number 456") << QJsonValue(456) << std::optional<qint64>(456);
        QTest::newRow("text abc") << QJsonValue("abc") << std::optional<qint64>();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<qint64>();
        // This is 2^53 + 1, the first whole number a double can't hold. Text parsed by way of a
        // double would come out as 9007199254740992 and fail the row.
        QTest::newRow("64-bit") << QJsonValue("9007199254740993") << std::optional<qint64>(9007199254740993LL);
    }
    void socialIdsAreReadFromText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(std::optional<qint64>, expected);
        QCOMPARE(Profile::fromJson(with(minimal(), "vk_user_id", value)).vkUserId, expected);
        QCOMPARE(Profile::fromJson(with(minimal(), "ya_user_id", value)).yaUserId, expected);
    }

    void drivingDisabledOnlyByTheNumberOne_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("text 1") << QJsonValue("1") << false;
    }
    void drivingDisabledOnlyByTheNumberOne()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, disabled);
        const Profile p = Profile::fromJson(with(minimal(), "driving_disabled", value));
        QCOMPARE(p.drivingDisabled, disabled);
        const QJsonObject written = p.toJson();
        // The flag goes out as the number 1 or 0, not as a bool: reading takes JSON true as "not
        // disabled", so a written bool would lose the flag.
        QCOMPARE(written.value("driving_disabled"), QJsonValue(disabled ? 1 : 0));
        QCOMPARE(Profile::fromJson(written).drivingDisabled, disabled);
    }

    void writtenProfileReadsBackEqual()
    {
        QJsonObject json = minimal();
        json["sum_exams_fail"] = 2;
        json["sum_answers_fail"] = 30;
        json["quiz_battle_points"] = 120;
        json["max_tracks"] = 8;
        json["comments_stats"] = QJsonObject{{"likes", 1}};
        json["quiz_stats"] = QJsonObject{{"answers", QJsonArray{QJsonObject{{"is_correct", 1}, {"quiz_date", "2024-03-05 10:00:00.250"}}}}};
        const Profile p = Profile::fromJson(json);
        const QJsonObject written = p.toJson();
        // Empty optionals are written as explicit nulls. A missing key would give Undefined, for
        // which isNull() is false.
        QVERIFY(written.value("vk_user_id").isNull());
        QVERIFY(written.value("trials").isNull());
        QCOMPARE(written.value("quiz_stats").toObject().value("answers").toArray().at(0).toObject().value("quiz_date"),
                 QJsonValue("2024-03-05 10:00:00.250"));
        const Profile back = Profile::fromJson(written);
        QCOMPARE(back, p);
        // Comparing the two records alone would also pass if both had lost these sums, so they are
        // checked against the input numbers too.
        QCOMPARE(back.sumExamsFail, 2);
        QCOMPARE(back.sumAnswersFail, 30);
    }

    void drivingStatsWithoutMaxAllowsTwenty()
    {
        const Profile p = Profile::fromJson(with(minimal(), "driving_stats", QJsonObject{{"finished", 4}}));
        QCOMPARE(p.drivingStats->max, 20);
        QCOMPARE(p.drivingStats->finished, 4);
    }

    void quizAnswerWithoutDateTakesTheMomentOfReading()
    {
        const QDateTime now(QDate(2024, 6, 1), QTime(9, 15));
        Clock::setFixed(now);
        // Boolean true does not count as a correct answer, just as with driving_disabled.
        const QuizAnswer a = QuizAnswer::fromJson({{"is_correct", true}, {"skipped", 2}});
        QCOMPARE(a.quizDate, now);
        QVERIFY(!a.isCorrect);
        QCOMPARE(a.skipped, 2);
    }

    void trialTitleIsTextOfTheValue()
    {
        QCOMPARE(TrialData::fromJson({{"title", 5}, {"count", 1}, {"max", 2}}).title, QStringLiteral("5"));
        // A missing title becomes the text "null" and raises no error.
        QCOMPARE(TrialData::fromJson({{"count", 1}, {"max", 2}}).title, QStringLiteral("null"));
    }

    void requiredKeysFailNamingTheKey_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("key");
        QTest::newRow("no id") << with(minimal(), "id", QJsonValue()) << "id";
        QTest::newRow("id as text") << with(minimal(), "id", "7") << "id";
        QTest::newRow("id with fraction") << with(minimal(), "id", 7.5) << "id";
        QTest::newRow("no image") << with(minimal(), "image", QJsonValue()) << "image";
        QTest::newRow("name null") << with(minimal(), "name", QJsonValue::Null) << "name";
        QTest::newRow("phone as number") << with(minimal(), "phone", 89001234567.0) << "phone";
        // The path counts array items from zero: the first trial lacking max is reported as
        // trials.0.max.
        QTest::newRow("trial without max") << with(minimal(), "trials", QJsonArray{QJsonObject{{"count", 1}}}) << "trials.0.max";
        QTest::newRow("stats not an object") << with(minimal(), "quiz_stats", 5) << "quiz_stats";
        QTest::newRow("block without solved")
            << with(minimal(), "plan_progress",
                    QJsonArray{QJsonObject{{"category_id", 23}, {"category_title", "ABM"}, {"last_solved_block", 1}, {"total_blocks", 5},
                                           {"total_trials", 10}, {"total_trials_percent", 20}, {"total_trials_solved", 2},
                                           {"plan_progress", QJsonArray{QJsonObject{{"num", 1}, {"themes_to_solve", 3}, {"themes_solved", 3},
                                                                                    {"trials", 2}, {"trials_solved", 1}, {"trials_solved_ids", QJsonArray{}},
                                                                                    {"category_id", 23}, {"is_empty", false}, {"started", true}}}}}})
            << "plan_progress.0.plan_progress.0.solved";
        QTest::newRow("bad answer date")
            << with(minimal(), "quiz_stats", QJsonObject{{"answers", QJsonArray{QJsonObject{{"quiz_date", "вчера"}}}}}) << "quiz_stats.answers.0.quiz_date";
    }
    void requiredKeysFailNamingTheKey()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, key);
        try {
            Profile::fromJson(json);
            // Reached only if the bad input was decoded without an exception.
            QFAIL("expected a decoding failure");
        } catch (const FormatException &e) {
            QCOMPARE(e.key(), key);
            QVERIFY(QString::fromUtf8(e.what()).contains(key));
        }
    }
};

VELORA_TEST_MAIN(ProfileRecordsTest)
#include "tst_profile_records.moc"
