// The battle channel: its settings, the token on every connect, and the readers of its events.
#include "support/fake_service.h"
#include "support/socket_io_rig.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/classes/dio_client.h"
#include "src/classes/json_kit.h"
#include "src/quiz_battle/battle_channel.h"
#include "src/quiz_battle/classes/quiz_battle_result.h"
#include "toolkit/key_value_store.h"
#include "toolkit/socket_io/socket_io_client.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <memory>

namespace {

// Holds enough fields for the quiz reader to accept it. An object with just an id is refused,
// which is what the bad statement row relies on.
QJsonObject statement(int id)
{
    return {{"id", id}, {"title", QStringLiteral("Утверждение %1").arg(id)}, {"comment", "<p>Пояснение</p>"},
            {"correct_answers", QJsonArray{0}}, {"images", QJsonArray{"/u/q.png"}}, {"answered", QJsonArray{}},
            {"sets", QJsonArray{}}};
}

// Starts from a complete win of player 17 over 42. Values in extra replace those of the same name,
// and without is removed last, so it wins over extra. With the default, nothing is removed.
QJsonObject result(const QJsonObject &extra = {}, const QString &without = {})
{
    QJsonObject json{{"status", "ok"}, {"description", "Победа по очкам"}, {"winner", 17}, {"loser", 42},
                     {"answers", QJsonObject{{"17", QJsonArray{1, 0, 1}}, {"42", QJsonArray{0, 3, 1}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    json.remove(without);
    return json;
}

} // namespace

// One fake service serves the whole run, while the store and the timers are put back around each
// test. The channel tests also set an environment variable for the port and must unset it again.
class BattleChannelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;

private slots:
    void initTestCase() { m_service = std::make_unique<FakeService>(); }

    void init()
    {
        store_fixture::reset();
        // With manual timers the reconnect delay passes only when a test advances it, so a
        // reconnect can be triggered without real waiting.
        TimerSource::useManual();
    }

    void cleanup() { TimerSource::useReal(); }

    // The port is read from the environment when a channel is built. Hence the variable is unset
    // before the second channel is created, which then falls back to 1349.
    void theChannelUsesTheServiceHostAndTheBattlePort()
    {
        qputenv("VELORA_BATTLE_PORT", "4321");
        BattleChannel channel;
        QCOMPARE(channel.socket()->address(), QStringLiteral("wss://127.0.0.1:4321/socket.io/?EIO=4&transport=websocket"));
        qunsetenv("VELORA_BATTLE_PORT");
        BattleChannel standard;
        QVERIFY(standard.socket()->address().startsWith("wss://127.0.0.1:1349/socket.io/?"));
    }

    // Without a stored token the event is still sent, with an empty argument list and not with a
    // null in it.
    void everyConnectSendsTheStoredTokenFirst_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QJsonArray>("sent");
        QTest::newRow("token stored") << QJsonValue("dev-token-17") << QJsonArray{"dev-token-17"};
        QTest::newRow("nothing stored") << QJsonValue() << QJsonArray{};
    }

    // Checks the order of events over a connect, a drop and a reconnect. "lobby" is queued before
    // the socket is open, yet the token from the connect handler must come out first.
    void everyConnectSendsTheStoredTokenFirst()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QJsonArray, sent);
        if (!stored.isNull())
            KeyValueStore::get("default").write("token", stored);
        SocketIoRig rig;
        QString error;
        QVERIFY2(rig.start(&error), qPrintable(error));
        // Must be set before the channel is built, because the constructor settles the address.
        qputenv("VELORA_BATTLE_PORT", QByteArray::number(rig.port()));

        BattleChannel channel;
        channel.send("lobby"); // queued while down: after the token
        BattleChannel::Handlers handlers;
        handlers.connect = [&](const QJsonValue &) { channel.sendToken(); };
        channel.open(handlers);
        QTRY_COMPARE(rig.eventNames(), QStringList({"token", "lobby"}));
        QCOMPARE(rig.events().first().value("args").toArray(), sent);

        rig.kill(); // a drop and the reconnect: the token again
        // The reconnect timer has to exist before time is moved; advancing too early would leave
        // it waiting for good.
        QTRY_VERIFY(channel.socket()->reconnectPending());
        TimerSource::advance(1500);
        // The token goes out again because the connect handler runs on the reconnect too. "lobby"
        // does not, since a queued event leaves the queue once delivered.
        QTRY_COMPARE(rig.eventNames(), QStringList({"token", "lobby", "token"}));
        QCOMPARE(rig.events().last().value("args").toArray(), sent);

        channel.close();
        channel.send("ready");
        // One disconnect comes from the kill and one from close(). Waiting for the second gives
        // the "ready" sent after closing its chance to arrive, and the count of 3 then shows that
        // it was dropped.
        QTRY_COMPARE(rig.count("disconnect"), 2);
        QCOMPARE(rig.eventNames().size(), 3);
        qunsetenv("VELORA_BATTLE_PORT");
    }

    // Whole numbers are accepted both as JSON numbers and as text, so 3 and "5" both pass. A
    // fraction such as 1.5 is refused and not rounded, and an empty object is a valid empty map.
    void integerMapsAreReadFromTheirText_data()
    {
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected"); // "key:value,…"
        QTest::newRow("numbers and texts") << QJsonValue(QJsonObject{{"17", 3}, {"42", "5"}}) << true << "17:3,42:5";
        QTest::newRow("empty") << QJsonValue(QJsonObject{}) << true << "";
        QTest::newRow("a value that is no number") << QJsonValue(QJsonObject{{"17", "x"}}) << false << "";
        QTest::newRow("a key that is no number") << QJsonValue(QJsonObject{{"a", 1}}) << false << "";
        QTest::newRow("a fraction") << QJsonValue(QJsonObject{{"17", 1.5}}) << false << "";
        QTest::newRow("not an object") << QJsonValue(QJsonArray{1}) << false << "";
    }

    void integerMapsAreReadFromTheirText()
    {
        QFETCH(QJsonValue, payload);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        try {
            const QMap<qint64, qint64> map = battle::readIntMap(payload, "progress");
            // Reaching this line means nothing was thrown, so a row that should fail is caught
            // here. The catch branch checks the reverse.
            QVERIFY(ok);
            // QMap iterates in key order, so 17 precedes 42 and the joined text can be compared
            // directly.
            QStringList pairs;
            for (auto it = map.begin(); it != map.end(); ++it)
                pairs << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
            QCOMPARE(pairs.join(','), expected);
        } catch (const FormatException &) {
            QVERIFY(!ok);
        }
    }

    // A -1 in the expected columns means the held value must be left as it was. Missing or null
    // issues are no fault: they empty the list, which gives 0 and not -1.
    void aQuizIsReadInOrderAndKeepsWhatCameBeforeAFault_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<int>("battles");
        QTest::addColumn<int>("issues");
        const QJsonObject battles{{"17", 3}, {"42", "5"}};
        const QJsonArray two{statement(1), statement(2)};
        QTest::newRow("complete") << QJsonObject{{"duration", 60}, {"battles", battles}, {"issues", two}} << true << qint64(60) << 2 << 2;
        QTest::newRow("without issues") << QJsonObject{{"duration", 60}, {"battles", battles}} << true << qint64(60) << 2 << 0;
        QTest::newRow("issues null") << QJsonObject{{"duration", 60}, {"battles", battles}, {"issues", QJsonValue()}} << true << qint64(60) << 2 << 0;
        QTest::newRow("bad battles keeps the duration")
            << QJsonObject{{"duration", 30}, {"battles", QJsonObject{{"17", "x"}}}, {"issues", two}} << false << qint64(30) << -1 << -1;
        QTest::newRow("no duration changes nothing") << QJsonObject{{"battles", battles}, {"issues", two}} << false << qint64(-1) << -1 << -1;
        QTest::newRow("a bad statement keeps duration and battles")
            << QJsonObject{{"duration", 45}, {"battles", battles}, {"issues", QJsonArray{QJsonObject{{"id", 1}}}}} << false
            << qint64(45) << 2 << -1;
    }

    // The reader writes straight into the caller's values in the order duration, battles, issues,
    // and stops at the first fault. In the bad statement row the duration becomes 45 and the
    // battles become 2, while the three old issues remain.
    void aQuizIsReadInOrderAndKeepsWhatCameBeforeAFault()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(bool, ok);
        QFETCH(qint64, duration);
        QFETCH(int, battles);
        QFETCH(int, issues);
        qint64 heldDuration = -1;
        // Three elements are used because no row delivers three, so an untouched container can be
        // told from a replaced one by its size.
        QMap<qint64, qint64> heldBattles{{1, 1}, {2, 2}, {3, 3}};
        QList<ExamIssue> heldIssues(3);
        bool read = true;
        try {
            battle::readQuiz(payload, {&heldDuration, &heldBattles, &heldIssues});
        } catch (const FormatException &) {
            read = false;
        }
        QCOMPARE(read, ok);
        QCOMPARE(heldDuration, duration);
        QCOMPARE(int(heldBattles.size()), battles < 0 ? 3 : battles);
        QCOMPARE(int(heldIssues.size()), issues < 0 ? 3 : issues);
        if (ok && battles == 2)
            QCOMPARE(heldBattles.value(42), 5);
    }

    // The failing key is a path into the JSON: "answers.17.0" is the first element in the list of
    // player 17. A winner of 0 is a draw and valid, and answers may lack a player, but ids given
    // as text are refused.
    void aResultIsReadOrRefused_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("failingKey"); // empty: read
        QTest::newRow("complete") << result() << "";
        QTest::newRow("a draw") << result({{"winner", 0}}) << "";
        QTest::newRow("answers lacking a player") << result({{"answers", QJsonObject{{"17", QJsonArray{1}}}}}) << "";
        QTest::newRow("no loser") << result({}, "loser") << "loser";
        QTest::newRow("loser as text") << result({{"loser", "42"}}) << "loser";
        QTest::newRow("no status") << result({}, "status") << "status";
        QTest::newRow("winner as text") << result({{"winner", "17"}}) << "winner";
        QTest::newRow("no description") << result({}, "description") << "description";
        QTest::newRow("an answer list of texts") << result({{"answers", QJsonObject{{"17", QJsonArray{"1"}}}}}) << "answers.17.0";
        QTest::newRow("a key that is no id") << result({{"answers", QJsonObject{{"x", QJsonArray{1}}}}}) << "answers.x";
    }

    void aResultIsReadOrRefused()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, failingKey);
        try {
            const QuizBattleResult r = QuizBattleResult::fromJSON(json);
            QVERIFY2(failingKey.isEmpty(), qPrintable(failingKey));
            QCOMPARE(r.winner, json.value("winner").toInteger());
            QCOMPARE(r.description, json.value("description").toString());
            // The expected list is cut to the length that was read, so one line serves both kinds
            // of row: three answers give 1, 0, 1, and the row with a single answer gives 1.
            QCOMPARE(r.answers.value(17), QList<qint64>({1, 0, 1}).mid(0, r.answers.value(17).size()));
            QCOMPARE(r.answers.contains(42), json.value("answers").toObject().contains("42"));
        } catch (const FormatException &e) {
            // A row that should have been read has an empty key here, so an unexpected exception
            // naming a field fails the comparison.
            QCOMPARE(e.key(), failingKey);
        }
    }

    // The path is appended directly to the base address, so its first characters can change which
    // host the result names: an @ turns the text before it into user info, and a leading dot could
    // lengthen the host name. Accepted paths start with one slash that is not followed by another
    // slash or a backslash.
    void picturePathsStayOnTheServiceHost_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url"); // after the base; "-" for none
        QTest::newRow("a path") << "/u/a.png" << "/u/a.png";
        QTest::newRow("a nested path") << "/media/quiz/q1.png" << "/media/quiz/q1.png";
        QTest::newRow("another host after an at") << "@evil.example/x" << "-";
        QTest::newRow("no leading slash") << "uploads/a.png" << "-";
        QTest::newRow("empty") << "" << "-";
        QTest::newRow("two slashes") << "//evil.example/x" << "-";
        QTest::newRow("a dot host") << ".evil.example/x" << "-";
        QTest::newRow("a backslash") << "/\\evil.example/x" << "-";
    }

    void picturePathsStayOnTheServiceHost()
    {
        QFETCH(QString, path);
        QFETCH(QString, url);
        // A refused path gives an empty text instead of an exception, so callers have to treat
        // empty as "no picture". An accepted path follows the base unchanged.
        QCOMPARE(servicePathUrl(path), url == "-" ? QString() : m_service->baseUrl() + url);
    }
};

VELORA_TEST_MAIN(BattleChannelTest)
#include "tst_battle_channel.moc"
