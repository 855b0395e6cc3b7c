// Our socket.io client against the real server library (Node, loopback TLS), timers by hand.
#include "support/fake_service.h"
#include "support/socket_io_rig.h"
#include "support/test_main.h"

#include "toolkit/socket_io/socket_io_client.h"
#include "toolkit/timer_source.h"

#include <QFile>
#include <QJsonArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

namespace {

// A record without "args" gives an empty array, the same as an event sent without arguments.
QJsonArray args(const QJsonObject &event) { return event.value("args").toArray(); }

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Reads the file in one go, as files under /proc report no useful size. The prefix plus one
    // skips the colon, trimming removes the padding, and the first word is a count of kB: "VmRSS:
    // 1234 kB" gives 1234 * 1024 = 1263616. An unreadable file or an unknown field gives -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

} // namespace

// Two clocks run side by side here. The server process and the sockets live in real time, so their
// effects are awaited with QTRY_ macros or a short qWait(). The client's own timers move only
// through TimerSource::advance(), so back-off and timeouts can be checked to the millisecond. A
// test that expects a reconnect needs both: advance the clock, then wait for the network. Each
// test gets a new server, while the trust setup lasts for the whole run.
class SocketIoClientTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_trust; // points the extra CA at the test CA
    std::unique_ptr<SocketIoRig> m_rig;
    QStringList m_seen;                   // client-side handler calls

    // Port 0 stands for the server of the current test. The fixed seed makes the random part of
    // the back-off the same in each run.
    std::unique_ptr<SocketIoClient> client(quint16 port = 0, quint32 seed = 7)
    {
        SocketIoClient::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = port ? port : m_rig->port();
        options.randomSeed = seed;
        return std::make_unique<SocketIoClient>(options);
    }

    // A client whose "connect" sends "token", as the battle screen's does.
    std::unique_ptr<SocketIoClient> tokenClient()
    {
        auto c = client();
        // The handler captures a plain pointer because the client itself holds the handler. The
        // pointer stays valid when the unique_ptr is returned, since moving that does not move the
        // client.
        SocketIoClient *raw = c.get();
        raw->on("connect", [this, raw](const QJsonValue &) {
            m_seen << "connect";
            raw->emitEvent("token", QStringLiteral("t-1"));
        });
        raw->on("disconnect", [this](const QJsonValue &) { m_seen << "disconnect"; });
        return c;
    }

private slots:
    void initTestCase() { m_trust = std::make_unique<FakeService>(); }

    void init()
    {
        // Comes before any client of the test exists, so no client timer starts on the real clock.
        TimerSource::useManual();
        m_seen.clear();
        m_rig = std::make_unique<SocketIoRig>();
        QString error;
        SocketIoRig::Setup setup;
        // Frequent pings let a test see several of them within a fraction of a second. With the
        // timeout they make a window of 60 + 5000 = 5060 ms, which the stall test steps through by
        // hand.
        setup.pingInterval = 60;
        setup.pingTimeout = 5000;
        QVERIFY2(m_rig->start(setup, &error), qPrintable(error));
    }

    void cleanup()
    {
        // Clients are locals of the test functions and are already destroyed here, so stopping the
        // server does not set off a reconnect.
        m_rig.reset();
        TimerSource::useReal();
    }

    void theAddressAsksForEngineIoFourOverWebSocketOnly()
    {
        // Nothing is connected: the address follows from the options alone, so the port need not
        // be in use.
        auto c = client(1349);
        QCOMPARE(c->address(), QStringLiteral("wss://127.0.0.1:1349/socket.io/?EIO=4&transport=websocket"));
    }

    void connectsAndAnswersTheServersPings()
    {
        auto c = tokenClient();
        c->connect();
        QTRY_VERIFY(c->isConnected());
        // The manual clock is not advanced here, so the answers to the pings cannot depend on a
        // client timer.
        QTRY_VERIFY(m_rig->count("pong") >= 3); // pings every 60 ms
        QVERIFY(c->isConnected());
        QCOMPARE(m_rig->count("connection"), 1);
        QCOMPARE(m_rig->eventNames(), QStringList({"token"}));
        QCOMPARE(args(m_rig->events().first()), QJsonArray({"t-1"}));
    }

    void handlersRunInOrderWithTheEventsOneArgument()
    {
        auto c = client();
        QList<QJsonValue> got;
        c->on("user", [&](const QJsonValue &v) { m_seen << "first"; got << v; });
        c->on("other", [&](const QJsonValue &) { m_seen << "other"; });
        c->on("user", [&](const QJsonValue &) { m_seen << "second"; });
        c->on("start", [&](const QJsonValue &v) { m_seen << "start"; got << v; });
        c->connect();
        QTRY_VERIFY(c->isConnected());
        // An event without a handler must pass without effect. As it is sent first, it would show
        // up before the others if it disturbed anything.
        m_rig->emitEvent("unknown", 1);
        m_rig->emitEvent("user", QJsonObject{{"id", 5}});
        m_rig->emitEvent("start");
        QTRY_COMPARE(m_seen, QStringList({"first", "second", "start"}));
        QCOMPARE(got.at(0), QJsonValue(QJsonObject{{"id", 5}}));
        // Only the "first" and "start" handlers store their value, so index 1 belongs to "start".
        // An event without an argument gives undefined, not null.
        QVERIFY(got.at(1).isUndefined());
    }

    void emitsMadeWhileDownGoAfterTheConnectHandlersInOrder()
    {
        auto c = tokenClient();
        // Both events wait in the queue, as there is no connection yet. The token must still
        // arrive ahead of them, so the queue may be sent only after the "connect" handlers have
        // run.
        c->emitEvent("lobby");
        c->emitEvent("answer", QJsonObject{{"index", 0}, {"answer", 1}});
        QCOMPARE(c->queuedCount(), 2);
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token", "lobby", "answer"}));
        QCOMPARE(args(m_rig->events().at(2)), QJsonArray({QJsonObject{{"index", 0}, {"answer", 1}}}));
        QVERIFY(args(m_rig->events().at(1)).isEmpty());
    }

    void aKilledTransportReconnectsAfterTheBackOffAndSendsTheTokenAgain()
    {
        auto c = tokenClient();
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->kill();
        QTRY_COMPARE(m_seen, QStringList({"connect", "disconnect"}));
        QVERIFY(c->reconnectPending());
        c->emitEvent("lobby");
        c->emitEvent("ready");
        // The first delay lies between 500 and 1500 ms, depending on the random value. At 499 ms
        // no attempt may have begun, and at 499 + 1001 = 1500 ms one must have, whatever the seed
        // gives.
        TimerSource::advance(499);
        QVERIFY(!c->isConnecting()); // not before 500 ms
        TimerSource::advance(1001);  // at the latest after 1500 ms
        QVERIFY(c->isConnecting() || c->isConnected());
        QTRY_COMPARE(m_rig->count("connection"), 2);
        // The second token comes from the "connect" handler running again. The two events emitted
        // while the line was down follow it, and the last one is checked to have come in over the
        // second socket.
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token", "token", "lobby", "ready"}));
        QCOMPARE(m_seen, QStringList({"connect", "disconnect", "connect"}));
        QCOMPARE(m_rig->events().last().value("socket").toInt(), 2);
    }

    void aStalledServerIsLeftAfterThePingWindowAndRejoined()
    {
        auto c = tokenClient();
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->stall();
        // The client's clock has stood still since the connection was made, so pings answered in
        // real time have not moved the deadline. At 5059 ms the client still holds on, and one
        // more millisecond ends the connection within advance() itself, which is why the next
        // comparison needs no waiting.
        TimerSource::advance(60 + 5000 - 1);
        QVERIFY(c->isConnected());
        TimerSource::advance(1);
        QCOMPARE(m_seen, QStringList({"connect", "disconnect"}));
        // The longest possible first delay, so the reconnect is due whatever the random value was.
        TimerSource::advance(1500);
        QTRY_COMPARE(m_rig->count("connection"), 2);
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token", "token"}));
    }

    void aServerSideDisconnectIsNotFollowedByAReconnect()
    {
        auto c = tokenClient();
        c->connect();
        QTRY_VERIFY(c->isConnected());
        m_rig->serverDisconnect();
        QTRY_COMPARE(m_seen, QStringList({"connect", "disconnect"}));
        QVERIFY(!c->reconnectPending());
        // A minute is far beyond the 5000 ms cap of the back-off, so a planned reconnect would
        // have started. The real 100 ms after it give such an attempt time to reach the server and
        // be counted.
        TimerSource::advance(60000);
        QTest::qWait(100);
        QCOMPARE(m_rig->count("connection"), 1);
    }

    void aRefusedNamespaceConnectIsNotRetried()
    {
        m_rig->reject(true);
        auto c = tokenClient();
        c->connect();
        QTRY_VERIFY(!c->isConnecting());
        QVERIFY(!c->reconnectPending());
        TimerSource::advance(60000);
        QTest::qWait(100);
        QVERIFY(!c->isConnecting());
        QCOMPARE(m_rig->count("connection"), 0);
        // No "disconnect" is reported either, because the client had not been connected in the
        // first place.
        QVERIFY(m_seen.isEmpty());
    }

    void aRefusedJoinIsReportedWithTheServersReason()
    {
        m_rig->reject(true);
        auto c = tokenClient();
        QList<QJsonValue> errors;
        c->on("connect_error", [&](const QJsonValue &v) { errors << v; });
        c->connect();
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), QJsonValue("refused"));
        // A refusal by the server is final: the client is no longer active and plans no retry. The
        // timeout test below expects the opposite after the same "connect_error" event.
        QVERIFY(!c->isActive());
        QVERIFY(!c->reconnectPending());
    }

    void aJoinLeftUnansweredTimesOutLikeTheOpenAndIsTriedAgain()
    {
        m_rig->hold(true);
        // Built by hand because client() does not set a timeout. 3000 ms is below the window of
        // 5060 ms, so the join timeout fires first and the ping window cannot be what ends the
        // attempt.
        SocketIoClient::Options options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = m_rig->port();
        options.randomSeed = 7;
        options.timeout = 3000; // within the 5 s ping window of this rig
        auto c = std::make_unique<SocketIoClient>(options);
        QList<QJsonValue> errors;
        c->on("connect_error", [&](const QJsonValue &v) { errors << v; });
        c->on("connect", [this, raw = c.get()](const QJsonValue &) { raw->emitEvent("token", QStringLiteral("t-1")); });
        c->connect();
        // Waits until the transport has answered a ping. Only then is it certain that the open
        // succeeded and that the missing join answer is what runs out.
        QTRY_VERIFY(m_rig->count("transport_pong") >= 1); // the transport is open, the namespace silent
        TimerSource::advance(3000 - 1);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.value(0).toString()));
        QVERIFY(c->isConnecting());
        TimerSource::advance(1);
        QCOMPARE(errors, QList<QJsonValue>({QJsonValue("timeout")}));
        QVERIFY(!c->isConnecting());
        QVERIFY(c->reconnectPending());
        QVERIFY(c->isActive());
        // The server has to answer joins again before the clock moves on, or the retry would hang
        // like the first attempt.
        m_rig->hold(false);
        TimerSource::advance(1500);
        QTRY_VERIFY(c->isConnected());
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
    }

    void thePingWindowOfAnyOpenPacketStaysInRange_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("window");
        // The sum 2147483647 + 20000 does not fit an int, so the window is held to 600000 ms. In
        // the second row the negative interval counts as zero: 0 + 20000 = 20000, not -10000.
        QTest::newRow("a sum past the int range") << 2147483647 << 20000 << 600000;
        QTest::newRow("a negative interval") << -30000 << 20000 << 20000;
    }

    void thePingWindowOfAnyOpenPacketStaysInRange()
    {
        QFETCH(int, interval);
        QFETCH(int, timeout);
        QFETCH(int, window);
        m_rig->pings(interval, timeout);
        auto c = tokenClient();
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->stall();
        QTest::qWait(20); // pings already on their way
        // One millisecond before the expected end the client must still be connected, so a window
        // that is too short fails here and one that is too long fails at the last comparison.
        TimerSource::advance(window - 1);
        QVERIFY(c->isConnected());
        TimerSource::advance(1);
        QCOMPARE(m_seen, QStringList({"connect", "disconnect"}));
    }

    void eventsNamedLikeTheClientsOwnAreIgnored_data()
    {
        QTest::addColumn<QString>("packet");
        // These are event packets of the Socket.IO protocol, written out raw, with names the
        // client uses for its own notices. If they were passed on, a server could set off the
        // "connect" handler and have the token sent twice.
        QTest::newRow("connect") << R"(2["connect"])";
        QTest::newRow("disconnect") << R"(2["disconnect"])";
        QTest::newRow("connect_error") << R"(2["connect_error","x"])";
    }

    void eventsNamedLikeTheClientsOwnAreIgnored()
    {
        QFETCH(QString, packet);
        auto c = tokenClient();
        c->on("connect_error", [this](const QJsonValue &) { m_seen << "connect_error"; });
        c->on("after", [this](const QJsonValue &) { m_seen << "after"; });
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->raw(packet);
        m_rig->raw(QStringLiteral(R"(0{"sid":"again"})")); // a second join answer changes nothing
        // Works as an end marker: packets arrive in order, so once "after" is seen, the two raw
        // packets have been dealt with. That they left no trace is then conclusive, without
        // waiting for some fixed time.
        m_rig->emitEvent("after");
        QTRY_COMPARE(m_seen, QStringList({"connect", "after"}));
        QCOMPARE(m_rig->eventNames(), QStringList({"token"}));
        QVERIFY(c->isConnected());
    }

    void aFrameOverTheLimitIsRefusedBeforeItIsRead()
    {
        const qint64 bytes = 300ll * 1024 * 1024;
        auto c = tokenClient();
        int users = 0;
        c->on("user", [&](const QJsonValue &) { ++users; });
        c->connect();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->stall(); // no pings inside the frame
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        // On Linux, writing 5 here resets the process's peak memory mark, so VmHWM afterwards
        // covers just this frame. Where that is not possible, the test falls back to sampling
        // VmRSS, which can miss a short peak between two samples.
        const bool peakReset = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        const qint64 before = statusBytes("VmRSS");
        qint64 peak = before;
        const int done = m_rig->doneCount();
        m_rig->huge(bytes);
        QDeadlineTimer deadline(120000);
        // Goes on until the server has finished sending and the client has either dropped the
        // connection or delivered the event. The deadline of 120 seconds keeps a hang from
        // blocking the run, and the checks below then fail.
        while (m_rig->doneCount() == done || (!m_seen.contains("disconnect") && users == 0)) {
            if (deadline.hasExpired())
                break;
            QTest::qWait(5);
            peak = std::max(peak, statusBytes(peakReset ? "VmHWM" : "VmRSS"));
        }
        const qint64 growth = peak - before;
        qInfo("a %lld MB frame: memory growth %lld MB (resident %lld MB before, peak %lld MB, peak %s)", bytes >> 20,
              growth >> 20, before >> 20, peak >> 20, peakReset ? "from VmHWM" : "sampled");
        QCOMPARE(users, 0);
        QVERIFY(m_seen.contains("disconnect"));
        // A client that collected the 300 MB frame before refusing it would grow well past this
        // limit. The 100 MB leave room for socket buffers and other noise.
        QVERIFY2(growth < 100ll * 1024 * 1024, qPrintable(QString::number(growth >> 20) + " MB"));
        QVERIFY(c->reconnectPending()); // an ordinary drop: the client tries again
    }

    void afterItsOwnDisconnectNothingMoreIsSent()
    {
        auto c = tokenClient();
        c->connect();
        QTRY_VERIFY(c->isConnected());
        // The event emitted after this must be neither sent nor kept for later. The server sees
        // one disconnect and no second connection, even after a minute on the client's clock.
        c->disconnect();
        c->emitEvent("lobby");
        QTRY_COMPARE(m_rig->count("disconnect"), 1);
        QCOMPARE(m_rig->events().last().value("socket").toInt(), 1);
        TimerSource::advance(60000);
        QTest::qWait(100);
        QCOMPARE(m_rig->eventNames(), QStringList({"token"}));
        QCOMPARE(m_rig->count("connection"), 1);
        QCOMPARE(m_seen, QStringList({"connect"})); // its handlers are gone
    }

    void aServerWithAnUnknownCaIsRefused()
    {
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-keyout", "k.pem", "-out", "c.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                                  "-addext", "subjectAltName=IP:127.0.0.1"});
        QVERIFY(openssl.waitForFinished(30000) && openssl.exitCode() == 0);
        SocketIoRig stranger;
        QString error;
        SocketIoRig::Setup setup;
        setup.certFile = dir.filePath("c.pem");
        setup.keyFile = dir.filePath("k.pem");
        QVERIFY2(stranger.start(setup, &error), qPrintable(error));
        auto c = client(stranger.port());
        c->on("connect", [this](const QJsonValue &) { m_seen << "connect"; });
        c->connect();
        // A failed handshake counts as an ordinary failure, so a retry is planned. It does not
        // start, because nothing advances the clock.
        QTRY_VERIFY(c->reconnectPending()); // the attempt failed
        QTest::qWait(100);
        QCOMPARE(stranger.count("connection"), 0);
        QVERIFY(m_seen.isEmpty());
    }

    void theBackOffStaysWithinItsBounds_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 42u, 1349u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void theBackOffStaysWithinItsBounds()
    {
        QFETCH(quint32, seed);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // Forty attempts take the doubling far past the cap, so a delay that overflowed instead of
        // staying at 5000 would break one of the bounds. From the second attempt on the least
        // value is 2000 * 0.5 = 1000.
        for (int attempt = 0; attempt < 40; ++attempt) {
            const int delay = socketio::reconnectDelay(attempt, unit(random));
            QVERIFY2(delay <= 5000, qPrintable(QString::number(delay)));
            if (attempt == 0)
                QVERIFY(delay >= 500 && delay <= 1500);
            else
                QVERIFY(delay >= 1000);
        }
    }

    void theBackOffFollowsItsRandomSource_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("delay");
        // The rows fit a base of 1000 ms that doubles with each attempt, times 0.5 plus the random
        // value, with the cap applied last. Attempt 2 with 0.5 gives 4000 * 1.0 = 4000, and with
        // 1.0 it gives 4000 * 1.5 = 6000, cut to 5000. Attempt 9 is over the cap even at its
        // lowest.
        QTest::newRow("first, lowest") << 0 << 0.0 << 500;
        QTest::newRow("first, middle") << 0 << 0.5 << 1000;
        QTest::newRow("first, highest") << 0 << 1.0 << 1500;
        QTest::newRow("second, middle") << 1 << 0.5 << 2000;
        QTest::newRow("third, lowest") << 2 << 0.0 << 2000;
        QTest::newRow("third, middle") << 2 << 0.5 << 4000;
        QTest::newRow("third, highest, capped") << 2 << 1.0 << 5000;
        QTest::newRow("tenth, lowest, capped") << 9 << 0.0 << 5000;
    }

    void theBackOffFollowsItsRandomSource()
    {
        QFETCH(int, attempt);
        QFETCH(double, random);
        QFETCH(int, delay);
        QCOMPARE(socketio::reconnectDelay(attempt, random), delay);
    }
};

VELORA_TEST_MAIN(SocketIoClientTest)
#include "tst_socket_io_client.moc"
