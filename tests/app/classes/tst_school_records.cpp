/*
 * Checks how driving schools, news items and quiz battle results are decoded from JSON, and how a
 * battle's age is put into words. Each test feeds a fixture or a small inline object to a decoder
 * and compares either the decoded fields or the key path carried by the FormatException. The
 * data-driven tests hold their cases in the matching _data slot. The age test fixes the shared
 * Clock, so the cleanup slot has to release it after each test.
 */
#include "support/records_fixture.h"
#include "support/test_main.h"

#include "src/classes/classes.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"
#include "toolkit/clock.h"

#include <QJsonDocument>

using records_fixture::fixture;
using records_fixture::failingKey;

class SchoolRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    void schoolDecodesAndWritesBack()
    {
        const DrivingSchool school = DrivingSchool::fromJson(fixture("school.json"));
        QCOMPARE(school.titleFull, QStringLiteral("Автошкола «Старт»"));
        QVERIFY(!school.background);
        QCOMPARE(school.locations.size(), 2);
        QCOMPARE(school.locations.at(1).lat, 0.0); // no "lat" given
        QCOMPARE(school.locations.at(1).lon, 49.2);
        QCOMPARE(school.usersCount, std::optional<qint64>(250));
        // Decoding the written form must give an equal school, so a field that toJson() drops or
        // alters shows up here as soon as the comparison covers it.
        QCOMPARE(DrivingSchool::fromJson(school.toJson()), school);
    }

    void schoolNeedsOnlyItsId()
    {
        QCOMPARE(failingKey([] { DrivingSchool::fromJson({{"title", "Старт"}}); }), QStringLiteral("id"));
        const DrivingSchool bare = DrivingSchool::fromJson({{"id", 3}});
        QCOMPARE(bare.title, QString());
        QVERIFY(bare.locations.isEmpty());
        // The failure path includes the list index: text in the first location's "lat" is reported
        // as locations.0.lat, while a location list that is absent altogether simply decodes as
        // empty.
        QCOMPARE(failingKey([] { DrivingSchool::fromJson({{"id", 3}, {"locations", QJsonArray{QJsonObject{{"lat", "55"}}}}}); }),
                 QStringLiteral("locations.0.lat"));
    }

    // The outcome column has three meanings: a UTC timestamp when the date was read, "none" when
    // the text is no date, or the failing key when decoding throws. With +03:00, 13:00 becomes
    // 10:00Z.
    void newsDate_data()
    {
        QTest::addColumn<QJsonValue>("createdAt");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("zone-less is UTC") << QJsonValue("2024-03-05 10:00:00") << "2024-03-05 10:00:00.000Z";
        QTest::newRow("own zone kept") << QJsonValue("2024-03-05T13:00:00+03:00") << "2024-03-05 10:00:00.000Z";
        QTest::newRow("Z kept") << QJsonValue("2024-03-05T10:00:00Z") << "2024-03-05 10:00:00.000Z";
        QTest::newRow("unreadable: no date") << QJsonValue("скоро") << "none";
        QTest::newRow("missing fails") << QJsonValue() << "created_at";
        QTest::newRow("number fails") << QJsonValue(20240305) << "created_at";
    }
    void newsDate()
    {
        QFETCH(QJsonValue, createdAt);
        QFETCH(QString, outcome);
        QJsonObject json{{"id", 8}, {"content", "<p>Текст</p>"}};
        if (!createdAt.isUndefined())
            json["created_at"] = createdAt;
        // Both paths end in this one string, so a row that should fail but decodes, or the
        // reverse, is caught by the single comparison at the end.
        QString got;
        try {
            const NewsElement n = NewsElement::fromJson(json);
            QCOMPARE(n.title, QStringLiteral("Нет заголовка"));
            got = n.createdAt ? jsonkit::writeDateTime(*n.createdAt) : QStringLiteral("none");
        } catch (const FormatException &e) {
            got = e.key();
        }
        QCOMPARE(got, outcome);
    }

    // Ages are cut down to whole units: 90 minutes is 5400 s, which gives 1 hour, and 1330 s gives
    // 22 minutes. The sign is dropped, so a battle two hours ahead reads like one two hours old.
    // The rows also cover the Russian plural forms for 1, 2 to 4, and 5 or more.
    void battleAge_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("90 minutes") << qint64(90 * 60) << "1 час назад";
        QTest::newRow("30 seconds") << qint64(30) << "0 минут назад";
        QTest::newRow("3 days") << qint64(3 * 86400) << "3 дня назад";
        QTest::newRow("22 minutes") << qint64(22 * 60 + 10) << "22 минуты назад";
        QTest::newRow("5 hours") << qint64(5 * 3600) << "5 часов назад";
        QTest::newRow("2 hours in the future") << qint64(-2 * 3600) << "2 часа назад";
    }
    void battleAge()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, text);
        const QuizBattleResultDB battle = QuizBattleResultDB::fromJSON(fixture("battle_result.json"));
        QCOMPARE(battle.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
        // The clock is given local time while createdAt is UTC, so the age has to come from the
        // instants and not from the wall-clock digits.
        Clock::setFixed(battle.createdAt.addSecs(ageSeconds).toLocalTime());
        QCOMPARE(battle.fromNow(), text);
    }

    void battleRecordNeedsBothPlayersAndATime()
    {
        const QJsonObject json = fixture("battle_result.json");
        const QuizBattleResultDB battle = QuizBattleResultDB::fromJSON(json);
        QCOMPARE(battle.winner.quizBattlePoints, 340);
        QCOMPARE(battle.loser.permissionLevel, -1);
        QCOMPARE(battle.winnerPoints, 9);
        // Each broken record starts from a fresh copy of the good one and differs in one place, so
        // the reported key can come from that change alone.
        QJsonObject noLoser = json;
        noLoser.remove("loser");
        QCOMPARE(failingKey([&] { QuizBattleResultDB::fromJSON(noLoser); }), QStringLiteral("loser"));
        QJsonObject badWinner = json;
        badWinner["winner"] = QJsonObject{{"id", 1}, {"name", "Анна"}};
        QCOMPARE(failingKey([&] { QuizBattleResultDB::fromJSON(badWinner); }), QStringLiteral("winner.image"));
        QJsonObject badTime = json;
        badTime["created_at"] = "вчера";
        QCOMPARE(failingKey([&] { QuizBattleResultDB::fromJSON(badTime); }), QStringLiteral("created_at"));
    }
};

VELORA_TEST_MAIN(SchoolRecordsTest)
#include "tst_school_records.moc"
