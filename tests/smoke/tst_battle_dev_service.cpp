// A whole battle against the dev service's bot over the battle channel, from "token" to "result".
#include "support/dev_service_process.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/quiz_battle/battle_channel.h"
#include "src/quiz_battle/classes/quiz_battle_result.h"
#include "toolkit/key_value_store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

// The service process starts once and serves the whole class, while the store is reset before each
// test. The battle is driven by the handlers: they answer events with the next message, and the
// test body just opens the channel and waits.
class BattleDevServiceTest : public QObject
{
    Q_OBJECT
    DevServiceProcess m_service;

private slots:
    void initTestCase()
    {
        // Set before start(), because a child process gets its environment when it is launched.
        qputenv("VELORA_DEV_BATTLE_PACE", "0.01"); // the bot's waits in tens of milliseconds
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        QVERIFY(m_service.battlePort() != 0);
    }

    void init() { store_fixture::reset(); }

    void aLearnerPlaysTheBotFromTokenToResult()
    {
        // sendToken() takes no argument, so the token is stored before the channel opens. Its
        // number matches the user id expected below.
        KeyValueStore::get("default").write("token", QStringLiteral("dev-token-102"));
        BattleChannel channel;
        QStringList seen;
        std::optional<Profile> user, enemy;
        qint64 duration = 0;
        QMap<qint64, qint64> battles;
        QList<ExamIssue> issues;
        std::optional<QuizBattleResult> result;
        QMap<qint64, qint64> progress;

        BattleChannel::Handlers h;
        h.connect = [&](const QJsonValue &) { seen << "connect"; channel.sendToken(); };
        h.user = [&](const QJsonValue &v) {
            seen << "user";
            user = battle::readProfile(v);
            channel.send("lobby");
        };
        h.enemy = [&](const QJsonValue &v) { seen << "enemy"; enemy = battle::readProfile(v); };
        h.quiz = [&](const QJsonValue &v) {
            seen << "quiz";
            // The three locals are filled before "ready" goes out, so the start handler finds the
            // issue list complete.
            battle::readQuiz(v, {&duration, &battles, &issues});
            channel.send("ready");
        };
        h.enemyReady = [&](const QJsonValue &) { seen << "enemy_ready"; };
        h.start = [&](const QJsonValue &) {
            seen << "start";
            // With ten issues this sends indexes 0 to 9 with answers 0, 1, 0, 1 and so on. The
            // checks below count answers, not correct ones.
            for (int i = 0; i < issues.size(); ++i)
                channel.send("answer", QJsonObject{{"index", i}, {"answer", i % 2}});
        };
        // Each message replaces the map, so the last one stays for the final check. It is kept out
        // of seen, so the order checks do not depend on how often progress arrives.
        h.progress = [&](const QJsonValue &v) { progress = battle::readIntMap(v, "progress"); };
        h.result = [&](const QJsonValue &v) {
            seen << "result";
            result = QuizBattleResult::fromJSON(v.toObject());
        };
        channel.open(h);

        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000);
        // Just the first four events have a fixed order here.
        QCOMPARE(seen.mid(0, 4), QStringList({"connect", "user", "enemy", "quiz"}));
        QVERIFY(seen.indexOf("enemy_ready") < seen.indexOf("start"));
        QCOMPARE(user->id, 102);
        QVERIFY(enemy && !enemy->name.isEmpty());
        QCOMPARE(issues.size(), 10);
        QCOMPARE(battles.size(), 2);
        QVERIFY(duration > 0);
        for (const ExamIssue &issue : std::as_const(issues))
            QVERIFY2(!servicePathUrl(issue.images.value(0)).isEmpty(), qPrintable(issue.images.value(0)));
        QCOMPARE(progress.value(102), 10);
        QCOMPARE(result->answers.value(102).size(), 10);
        QCOMPARE(result->answers.value(enemy->id).size(), 10);
        QVERIFY(!result->description.isEmpty());
        channel.close();
    }
};

VELORA_TEST_MAIN(BattleDevServiceTest)
#include "tst_battle_dev_service.moc"
