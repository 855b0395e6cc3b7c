// The battle screen's rules against the real server library, count-downs ticked by the test.
#include "support/battle_rig.h"
#include "support/fake_service.h"
#include "support/log_capture.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

#include "src/quiz_battle/battle_channel.h"
#include "src/quiz_battle/quiz_battle_lobby_state.h"
#include "toolkit/key_value_store.h"
#include "toolkit/socket_io/socket_io_client.h"
#include "toolkit/timer_source.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <memory>

namespace {

using battle_rig::player;

// Statement numbers run from 100, so quiz(60, 2) holds 100 and 101. That keeps them apart from the
// 0-based "index" that the sent answers carry.
QJsonObject quiz(int duration, int statements)
{
    QJsonArray issues;
    for (int i = 0; i < statements; ++i)
        issues.append(battle_rig::statement(100 + i));
    return battle_rig::quiz(duration, issues);
}

// The loser is derived: winner 17 gives loser 42, and another winner gives loser 17. The answer
// lists stay the same whichever side wins, so a test should not read the score from them.
QJsonObject result(int winner)
{
    return {{"status", "success"}, {"description", "Итог"}, {"winner", winner}, {"loser", winner == 17 ? 42 : 17},
            {"answers", QJsonObject{{"17", QJsonArray{1, 0}}, {"42", QJsonArray{0, 0}}}}};
}

} // namespace

// Two kinds of time run side by side here. Socket traffic arrives in real time, so the tests wait
// for it with QTRY_ macros, while the count-downs move only on TimerSource::advance(). Wait for
// the event that starts a timer before advancing; otherwise the manual time passes before the
// timer exists. The to...() helpers build on each other: toPlaying() goes through toOffered(),
// which goes through toSearching().
class QuizBattleLobbyStateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeService> m_service;
    std::unique_ptr<SocketIoRig> m_rig;
    // Declared after the rig, so default destruction also takes the client down before the server
    // it is connected to.
    std::unique_ptr<QuizBattleLobbyState> m_state;

    // Reads what the rig has recorded at the moment of the call. A sent answer needs time to
    // arrive, so tests first wait for the expected size.
    QList<QJsonObject> answers() const { return battle_rig::answers(*m_rig); }

    // Connected, "user" in, "lobby" out.
    void toSearching()
    {
        // Constructing the state is enough to make it connect: "token" arrives with no further
        // call. The stored token and the rig's settings must therefore be in place before this
        // line.
        m_state = std::make_unique<QuizBattleLobbyState>();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        m_rig->emitEvent("user", player(17, "Анна"));
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token", "lobby"}));
    }

    // A rival with `statements` statements of a `duration`-second battle.
    void toOffered(int duration = 60, int statements = 2)
    {
        // The wait below watches the number of statements. With `statements` at 0 it would pass
        // before the quiz had arrived, so callers pass at least one.
        toSearching();
        m_rig->emitEvent("enemy", player(42, "Робот"));
        m_rig->emitEvent("quiz", quiz(duration, statements));
        QTRY_COMPARE(int(m_state->issues().size()), statements);
    }

    // Both ready, "start" in, the five-second count-down run out: the cards are dealt.
    void toPlaying(int duration = 60, int statements = 2)
    {
        toOffered(duration, statements);
        m_state->sendReady();
        m_rig->emitEvent("enemy_ready");
        m_rig->emitEvent("start");
        // The count-down must be running before the clock moves. Six ticks follow: five take the
        // display from 5 to 0 and the sixth deals the cards.
        QTRY_VERIFY(m_state->onStartCounting());
        TimerSource::advance(6000);
        QCOMPARE(m_state->phase(), QuizBattlePhase::Playing);
    }

private slots:
    // One service serves the whole run; the rig and the state are built anew for each test.
    void initTestCase() { m_service = std::make_unique<FakeService>(); }

    void init()
    {
        // The order matters: the store is emptied before the token is written, and manual time is
        // on before the rig or the state can start a timer. If the rig fails to start, the failed
        // check in init() makes Qt Test skip the test body.
        store_fixture::reset();
        KeyValueStore::get("default").write("token", QStringLiteral("tok-17"));
        TimerSource::useManual();
        m_rig = std::make_unique<SocketIoRig>();
        QString error;
        QVERIFY2(battle_rig::start(*m_rig, &error), qPrintable(error));
    }

    void cleanup()
    {
        // The state goes first, while its server and the manual clock still exist. Real timers
        // return once both are gone. Qt Test also calls this after a failed test, so a
        // half-finished battle does not leak into the next one.
        m_state.reset();
        m_rig.reset();
        TimerSource::useReal();
    }

    // Each row switches on facts that would by themselves give a later phase in the order, to show
    // which one wins. For example, the first row has a result, a started battle and a running
    // count-down, and the result decides.
    void thePhaseFollowsItsOrder_data()
    {
        QTest::addColumn<QList<bool>>("facts"); // result, started, finished, counting, enemy, ready, user
        QTest::addColumn<int>("phase");
        using P = QuizBattlePhase;
        QTest::newRow("a result wins over all") << QList<bool>{1, 1, 0, 1, 1, 1, 1} << int(P::Result);
        QTest::newRow("started and finished") << QList<bool>{0, 1, 1, 0, 1, 1, 1} << int(P::Waiting);
        QTest::newRow("started") << QList<bool>{0, 1, 0, 0, 1, 1, 1} << int(P::Playing);
        QTest::newRow("counting to the start") << QList<bool>{0, 0, 0, 1, 1, 1, 1} << int(P::Starting);
        QTest::newRow("ready with a rival") << QList<bool>{0, 0, 0, 0, 1, 1, 1} << int(P::Ready);
        QTest::newRow("a rival offered") << QList<bool>{0, 0, 0, 0, 1, 0, 1} << int(P::RivalOffered);
        // Being ready counts only together with a rival: the same ready flag gives Ready two rows
        // up, and Searching here.
        QTest::newRow("ready without a rival") << QList<bool>{0, 0, 0, 0, 0, 1, 1} << int(P::Searching);
        QTest::newRow("no user") << QList<bool>{0, 0, 0, 0, 0, 0, 0} << int(P::Connecting);
    }

    void thePhaseFollowsItsOrder()
    {
        QFETCH(QList<bool>, facts);
        QFETCH(int, phase);
        // The facts are passed by position, so the lists above must keep the order of the
        // function's parameters. Phases are compared as int because the data column holds int.
        QCOMPARE(int(quizBattlePhase(facts[0], facts[1], facts[2], facts[3], facts[4], facts[5], facts[6])), phase);
    }

    void aUserLeadsToTheLobby()
    {
        toSearching();
        // The first event is the token, and its single argument is the value that init() stored.
        QCOMPARE(m_rig->events().first().value("args").toArray(), QJsonArray({"tok-17"}));
        QCOMPARE(m_state->phase(), QuizBattlePhase::Searching);
        QCOMPARE(m_state->user()->id, 17);
    }

    void withNoTokenThePhaseStaysConnecting()
    {
        // Without the key the event is still sent, but with no argument. The rig sends no "user"
        // in reply, so the phase has nothing to move it on.
        KeyValueStore::get("default").remove("token");
        m_state = std::make_unique<QuizBattleLobbyState>();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        QVERIFY(m_rig->events().first().value("args").toArray().isEmpty());
        QCOMPARE(m_state->phase(), QuizBattlePhase::Connecting);
    }

    void anEmptyStoredTokenIsSentAsStored()
    {
        // The key exists here, so the event carries one argument, unlike in the test above, where
        // the key is removed.
        KeyValueStore::get("default").write("token", QString());
        m_state = std::make_unique<QuizBattleLobbyState>();
        QTRY_COMPARE(m_rig->eventNames(), QStringList({"token"}));
        QCOMPARE(m_rig->events().first().value("args").toArray(), QJsonArray({""}));
    }

    void aRefusedJoinIsReportedAsRefused()
    {
        // The refusal is set up before the state exists because the constructor starts the
        // connection. The spy can follow the construction, since the answer comes back through the
        // event loop.
        m_rig->reject(true);
        m_state = std::make_unique<QuizBattleLobbyState>();
        QSignalSpy failed(m_state.get(), &QuizBattleLobbyState::connectFailed);
        QTRY_COMPARE(failed.count(), 1);
        // The signal's flag tells the two failures apart: true for a refused join, false for an
        // attempt that ran out of time, as in the next test.
        QCOMPARE(failed.first().first().toBool(), true);
        QCOMPARE(m_state->phase(), QuizBattlePhase::Connecting);
    }

    void failedAttemptsAreReportedOncePerRunOfFailures()
    {
        m_rig = std::make_unique<SocketIoRig>(); // one that pings at once, to see the transport open
        SocketIoRig::Setup setup;
        setup.pingInterval = 60;
        QString error;
        QVERIFY2(m_rig->start(setup, &error), qPrintable(error));
        // The state looks up its port when it is built, so the replacement rig's port has to be
        // published first.
        qputenv("VELORA_BATTLE_PORT", QByteArray::number(m_rig->port()));
        m_rig->hold(true);
        m_state = std::make_unique<QuizBattleLobbyState>();
        QSignalSpy failed(m_state.get(), &QuizBattleLobbyState::connectFailed);
        QTRY_VERIFY(m_rig->count("transport_pong") >= 1); // open; the namespace never answers
        // Runs out the time allowed for the attempt. The pong seen above shows the transport was
        // open, so what fails is the wait for the namespace.
        TimerSource::advance(20000);
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toBool(), false);
        // Forgets the first connection's pongs, so the next wait can be met only by a pong from
        // the new attempt.
        m_rig->clear();
        TimerSource::advance(1500); // the next attempt fails the same way: no second notice
        QTRY_VERIFY(m_rig->count("transport_pong") >= 1);
        TimerSource::advance(20000);
        // A missing signal cannot be waited for. This short real pause gives an unwanted second
        // notice time to appear before the count is checked.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
        // Reporting the failure does not end the attempts: the client is still active after two of
        // them.
        QVERIFY(m_state->socket()->socket()->isActive());
    }

    // The display goes 10, 9 and so on down to 0 in ten ticks, and the count-down is still running
    // at 0. The eleventh tick is the one that ends it.
    void anOfferCountsFromTenAndEndsOnTheEleventhTick()
    {
        toSearching();
        QSignalSpy hides(m_state.get(), &QuizBattleLobbyState::hideSnackBar);
        m_rig->emitEvent("enemy", player(42, "Робот"));
        QTRY_VERIFY(m_state->enemy().has_value());
        QCOMPARE(hides.count(), 1);
        QCOMPARE(m_state->phase(), QuizBattlePhase::RivalOffered);
        QCOMPARE(m_state->nextEnemySeconds(), 10);
        TimerSource::advance(3000);
        QCOMPARE(m_state->nextEnemySeconds(), 7);
        m_rig->emitEvent("enemy", player(43, "Другой")); // a second rival restarts it
        QTRY_COMPARE(m_state->enemy()->id, 43);
        // The restart is full: the display had come down to 7 for the first rival and is back at
        // 10 for the second.
        QCOMPARE(m_state->nextEnemySeconds(), 10);
        TimerSource::advance(10000);
        QCOMPARE(m_state->nextEnemySeconds(), 0);
        QVERIFY(m_state->nextEnemyCounting());
        TimerSource::advance(1000);
        QVERIFY(!m_state->nextEnemyCounting()); // the other-rival button is enabled now
        m_state->cancelEnemy();
        QTRY_COMPARE(m_rig->eventNames().last(), QStringLiteral("cancel_enemy"));
    }

    void bothReadyInEitherOrderGiveTheReadyPhase_data()
    {
        QTest::addColumn<bool>("rivalFirst");
        QTest::newRow("player first") << false;
        QTest::newRow("rival first") << true;
    }

    // The phase depends on the player's own readiness. The rival's flag is stored but moves
    // nothing by itself, so both orders end in Ready by different routes.
    void bothReadyInEitherOrderGiveTheReadyPhase()
    {
        QFETCH(bool, rivalFirst);
        toOffered();
        if (rivalFirst) {
            m_rig->emitEvent("enemy_ready");
            QTRY_VERIFY(m_state->enemyReady());
            QCOMPARE(m_state->phase(), QuizBattlePhase::RivalOffered);
        }
        m_state->sendReady();
        if (!rivalFirst) {
            // Compared without waiting because sendReady() changes the phase at once, before the
            // server has seen the event. Its arrival is checked at the end.
            QCOMPARE(m_state->phase(), QuizBattlePhase::Ready);
            m_rig->emitEvent("enemy_ready");
            QTRY_VERIFY(m_state->enemyReady());
        }
        QCOMPARE(m_state->phase(), QuizBattlePhase::Ready);
        QVERIFY(m_state->ready());
        QTRY_VERIFY(m_rig->eventNames().contains("ready"));
    }

    void aStartDuringTheOfferCountsFiveAndDealsOnTheSixthTick()
    {
        toOffered();
        // Brings the offer's count-down to 7, to show that the start count-down begins at its own
        // 5. Neither side is ready here, so "start" does not depend on readiness.
        TimerSource::advance(3000);
        m_rig->emitEvent("start");
        QTRY_COMPARE(m_state->phase(), QuizBattlePhase::Starting);
        QCOMPARE(m_state->onStartSeconds(), 5);
        TimerSource::advance(5000);
        QCOMPARE(m_state->onStartSeconds(), 0);
        QVERIFY(!m_state->started());
        TimerSource::advance(1000);
        QVERIFY(m_state->started());
        QCOMPARE(m_state->phase(), QuizBattlePhase::Playing);
        QVERIFY(!m_state->quizTimeLeft().has_value()); // "..." until the clock's first tick
        TimerSource::advance(1000);
        // The first tick shows the full duration, so tick n shows duration - n + 1. For 60
        // seconds, tick 1 shows 60 and tick 60 shows 1.
        QCOMPARE(*m_state->quizTimeLeft(), 60);
    }

    void swipesSendTheirAnswersAndProgressReplacesTheMap()
    {
        toPlaying();
        // The swipe flag and the code sent run opposite ways: true sends answer 0 and false sends
        // answer 1.
        m_state->cardSwiped(0, true);
        m_state->cardSwiped(1, false);
        QTRY_COMPARE(answers().size(), 2);
        QCOMPARE(answers().at(0), (QJsonObject{{"index", 0}, {"answer", 0}}));
        QCOMPARE(answers().at(1), (QJsonObject{{"index", 1}, {"answer", 1}}));
        QCOMPARE(m_state->currentIndex(), 2);
        // The second value is text on purpose: counts are accepted both as numbers and as numeric
        // strings.
        m_rig->emitEvent("progress", QJsonObject{{"17", 2}, {"42", "1"}});
        QTRY_COMPARE(m_state->progress().value(42), 1);
        // This map leaves player 42 out, and the old count of 1 must go. If maps were merged
        // instead of replaced, the stale entry would stay.
        m_rig->emitEvent("progress", QJsonObject{{"17", 2}});
        QTRY_VERIFY(!m_state->progress().contains(42));
        QCOMPARE(m_state->progress().value(42, 0), 0);
        // Running out of cards ends the player's part only. Without a result the battle is
        // Waiting, as in the "started and finished" row.
        m_state->cardsEnded();
        QCOMPARE(m_state->phase(), QuizBattlePhase::Waiting);
    }

    void theClockSendsNoAnswerCodesOnTickDurationPlusOne_data()
    {
        QTest::addColumn<QList<int>>("answered");
        QTest::addColumn<QList<int>>("timedOut");
        QTest::newRow("two unanswered") << QList<int>{1} << QList<int>{0, 2};
        QTest::newRow("all answered") << QList<int>{0, 1, 2} << QList<int>{};
    }

    // With a duration of 3 the ticks show 3, 2, 1 and 0. On the fourth tick each statement without
    // an answer is sent with code 3, in index order: with only 1 answered, indexes 0 and 2 go out.
    void theClockSendsNoAnswerCodesOnTickDurationPlusOne()
    {
        QFETCH(QList<int>, answered);
        QFETCH(QList<int>, timedOut);
        toPlaying(3, 3);
        for (int i : answered)
            m_state->answer(i, 0);
        // The player's own answers must have arrived first, since the timed-out ones are looked up
        // below by their position after them.
        QTRY_COMPARE(answers().size(), answered.size());
        TimerSource::advance(3000);
        QCOMPARE(*m_state->quizTimeLeft(), 1);
        TimerSource::advance(1000); // tick 4 = duration + 1
        QCOMPARE(*m_state->quizTimeLeft(), 0);
        QVERIFY(!m_state->quizCounting());
        QTRY_COMPARE(answers().size(), answered.size() + timedOut.size());
        for (int k = 0; k < timedOut.size(); ++k)
            QCOMPARE(answers().at(answered.size() + k), (QJsonObject{{"index", timedOut[k]}, {"answer", 3}}));
        // Leaves time for a surplus message to arrive. In the "all answered" row this is what
        // shows that no code was sent.
        QTest::qWait(50);
        QCOMPARE(answers().size(), answered.size() + timedOut.size());
    }

    void aResultGivesTheResultPhaseWhileTheClockTicksOn()
    {
        toPlaying();
        m_rig->emitEvent("result", result(17));
        QTRY_COMPARE(m_state->phase(), QuizBattlePhase::Result);
        // The result marks the battle finished by itself; cardsEnded() was not called.
        QVERIFY(m_state->finished());
        QVERIFY(m_state->quizCounting());
        TimerSource::advance(2000);
        // The clock had not ticked before the result, so these two ticks show 60 and then 59.
        QCOMPARE(*m_state->quizTimeLeft(), 59);
    }

    void aRivalLeavingBeforeTheResultResetsAndAsksForTheLobbyTwoSecondsLater()
    {
        toPlaying();
        QSignalSpy left(m_state.get(), &QuizBattleLobbyState::rivalLeft);
        QSignalSpy replaced(m_state.get(), &QuizBattleLobbyState::swipeControllerReplaced);
        LogCapture log;
        // One "lobby" was already sent on the way to this battle, so the check below looks for one
        // more than this count.
        const int lobbies = int(m_rig->eventNames().count("lobby"));
        m_rig->emitEvent("enemy_disconnected");
        QTRY_COMPARE(left.count(), 1);
        QCOMPARE(replaced.count(), 1);
        QVERIFY(log.lines().contains("enemy disconnected"));
        QCOMPARE(m_state->phase(), QuizBattlePhase::Searching);
        QVERIFY(m_state->issues().isEmpty() && m_state->battles().isEmpty() && !m_state->enemy());
        QVERIFY(!m_state->quizCounting() && !m_state->started());
        // Stops one millisecond short of the delay and gives a premature "lobby" real time to
        // arrive. The single millisecond added afterwards must then bring it.
        TimerSource::advance(QuizBattleLobbyState::kLobbyAgainDelayMs - 1);
        QTest::qWait(30);
        QCOMPARE(m_rig->eventNames().count("lobby"), lobbies);
        TimerSource::advance(1);
        QTRY_COMPARE(m_rig->eventNames().count("lobby"), lobbies + 1);
    }

    void aRivalLeavingAfterTheResultOnlyWritesALine()
    {
        toPlaying();
        m_rig->emitEvent("result", result(42));
        QTRY_VERIFY(m_state->battleResult().has_value());
        // The spy starts once the result is in place, so it counts only changes caused by the
        // rival leaving.
        QSignalSpy changes(m_state.get(), &QuizBattleLobbyState::changed);
        LogCapture log;
        m_rig->emitEvent("enemy_disconnected");
        // The logged line proves that the event was handled. Only then does a count of zero
        // changes mean something.
        QTRY_VERIFY(log.lines().contains("battleResult != null"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_state->phase(), QuizBattlePhase::Result);
        QVERIFY(m_state->enemy().has_value());
    }

    void aRivalLeavingDuringTheStartCountDownStopsIt()
    {
        toOffered();
        m_state->sendReady();
        m_rig->emitEvent("start");
        QTRY_VERIFY(m_state->onStartCounting());
        TimerSource::advance(2000);
        m_rig->emitEvent("enemy_disconnected");
        QTRY_VERIFY(!m_state->onStartCounting());
        // Only four ticks were left to the deal after the two already run, so ten seconds would
        // start the battle if the count-down were still alive.
        TimerSource::advance(10000);
        QVERIFY(!m_state->started());
        QCOMPARE(m_state->phase(), QuizBattlePhase::Searching);
    }

    void aDropDuringTheBattleEndsItAndTheNextOfferShows_data()
    {
        QTest::addColumn<bool>("playing"); // or still counting to the start
        QTest::newRow("playing") << true;
        QTest::newRow("counting to the start") << false;
    }

    // A drop during play or during the start count-down ends the battle once and returns the state
    // to Searching while the client reconnects. The rest checks that the new connection works as a
    // fresh start and owes nothing to the old quiz.
    void aDropDuringTheBattleEndsItAndTheNextOfferShows()
    {
        QFETCH(bool, playing);
        if (playing) {
            toPlaying(60, 2);
        } else {
            toOffered();
            m_state->sendReady();
            m_rig->emitEvent("start");
            QTRY_VERIFY(m_state->onStartCounting());
        }
        QSignalSpy interrupted(m_state.get(), &QuizBattleLobbyState::battleInterrupted);
        QSignalSpy replaced(m_state.get(), &QuizBattleLobbyState::swipeControllerReplaced);
        m_rig->kill();
        QTRY_COMPARE(interrupted.count(), 1);
        QCOMPARE(replaced.count(), 1);
        QCOMPARE(m_state->phase(), QuizBattlePhase::Searching);
        QVERIFY(!m_state->quizCounting() && !m_state->onStartCounting() && m_state->issues().isEmpty());
        QSignalSpy failed(m_state.get(), &QuizBattleLobbyState::connectFailed);
        // Set before the clock moves, so the first attempt to reconnect meets silence and runs out
        // of time.
        m_rig->hold(true);
        TimerSource::advance(1500);  // the first attempt back: the namespace stays silent
        TimerSource::advance(20000);
        QCOMPARE(failed.count(), 0); // the player was told already; the drop's notice stays
        m_rig->hold(false);
        TimerSource::advance(3000);
        // The token is sent again on the new connection, so the total is two. The server has to
        // send "user" again as well.
        QTRY_COMPARE(m_rig->eventNames().count("token"), 2);
        m_rig->emitEvent("user", player(17, "Анна"));
        m_rig->emitEvent("enemy", player(43, "Другой"));
        QTRY_COMPARE(m_state->phase(), QuizBattlePhase::RivalOffered);
        QCOMPARE(m_state->enemy()->id, 43);
        // Twice the 60-second duration. A quiz clock that survived the drop would have sent its
        // "no answer" codes by now.
        TimerSource::advance(120000);
        QTest::qWait(50);
        QVERIFY(answers().isEmpty()); // nothing for the quiz that ended with the drop
    }

    void aDropOutsideABattleChangesNoPhase()
    {
        toOffered();
        QSignalSpy interrupted(m_state.get(), &QuizBattleLobbyState::battleInterrupted);
        LogCapture log;
        m_rig->kill();
        // The log line marks the moment the state has noticed the drop. Checking earlier would
        // pass without proving anything.
        QTRY_VERIFY(log.lines().contains("disconnect"));
        QCOMPARE(interrupted.count(), 0);
        QCOMPARE(m_state->phase(), QuizBattlePhase::RivalOffered);
    }

    void theClockRunsWithinItsBounds_data()
    {
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<qint64>("clock");
        QTest::newRow("negative") << qint64(-5) << qint64(1);
        QTest::newRow("zero") << qint64(0) << qint64(1);
        QTest::newRow("beyond an hour") << qint64(1000000000000000) << qint64(3600);
    }

    // The duration is held between 1 and 3600 seconds: -5 and 0 become 1, and a huge value becomes
    // 3600. The lower bound leaves one visible tick before the clock reaches zero.
    void theClockRunsWithinItsBounds()
    {
        QFETCH(qint64, duration);
        QFETCH(qint64, clock);
        toOffered(0, 2);
        QJsonObject q = quiz(0, 2);
        // The value goes in as a double, which holds 1000000000000000 exactly. It is far beyond a
        // 32-bit int, so reading it as one before limiting it would lose it.
        q["duration"] = double(duration);
        m_rig->emitEvent("quiz", q);
        QTRY_COMPARE(m_state->duration(), clock);
        m_state->sendReady();
        m_rig->emitEvent("start");
        QTRY_VERIFY(m_state->onStartCounting());
        TimerSource::advance(6000);
        TimerSource::advance(1000);
        QCOMPARE(*m_state->quizTimeLeft(), clock);
        if (clock > 30)
            return; // the rig's pings come in real time: a long manual run would end the connection
        // For a clock of 1 this is a single tick, from 1 to 0. The five further seconds below show
        // that the display does not go below zero.
        TimerSource::advance(int(clock) * 1000);
        QCOMPARE(*m_state->quizTimeLeft(), 0);
        QVERIFY(!m_state->quizCounting());
        QTRY_COMPARE(answers().size(), 2); // the "no answer" codes went out
        TimerSource::advance(5000);
        QCOMPARE(*m_state->quizTimeLeft(), 0);
    }

    void aStartWithoutARivalOrQuizIsIgnored_data()
    {
        QTest::addColumn<bool>("rival");
        QTest::newRow("before any rival") << false;
        QTest::newRow("a rival, no quiz yet") << true;
    }

    // A start needs both a rival and a quiz. The events are handled in the order they were sent,
    // so once the progress is visible the start before it has been dealt with as well.
    void aStartWithoutARivalOrQuizIsIgnored()
    {
        QFETCH(bool, rival);
        toSearching();
        if (rival) {
            m_rig->emitEvent("enemy", player(42, "Робот"));
            QTRY_VERIFY(m_state->enemy().has_value());
        }
        m_rig->emitEvent("start");
        m_rig->emitEvent("progress", QJsonObject{{"17", 0}}); // a marker after it
        QTRY_VERIFY(m_state->progress().contains(17));
        QVERIFY(!m_state->onStartCounting());
        QCOMPARE(m_state->phase(), rival ? QuizBattlePhase::RivalOffered : QuizBattlePhase::Searching);
    }

    void aQuizWithBadBattlesKeepsItsDuration()
    {
        toSearching();
        QJsonObject bad = quiz(45, 2);
        // The text stands where the player's battle data belongs and cannot be read as such. The
        // battles and statements stay empty, while the duration of 45 from the same message is
        // kept.
        bad["battles"] = QJsonObject{{"17", "много"}};
        m_rig->emitEvent("quiz", bad);
        QTRY_COMPARE(m_state->duration(), 45);
        QVERIFY(m_state->battles().isEmpty());
        QVERIFY(m_state->issues().isEmpty());
    }

    void disposingStopsEveryTimerAndTheServerSeesTheDisconnect()
    {
        toPlaying();
        m_rig->emitEvent("enemy_disconnected"); // the 2 s wait runs
        QTRY_COMPARE(m_state->phase(), QuizBattlePhase::Searching);
        // Starts the offer count-down next to the waiting "lobby" request, so more than one timer
        // is running when the state is destroyed.
        m_rig->emitEvent("enemy", player(43, "Другой"));
        QTRY_VERIFY(m_state->nextEnemyCounting());
        const int events = int(m_rig->eventNames().size());
        m_state.reset();
        QCOMPARE(TimerSource::activeCount(), 0);
        QTRY_COMPARE(m_rig->count("disconnect"), 1);
        // Longer than the two-second wait, so a request that outlived its owner would be sent here
        // and raise the event count.
        TimerSource::advance(5000);
        QTest::qWait(30);
        QCOMPARE(m_rig->eventNames().size(), events); // nothing sent on leaving, no late "lobby"
        // Leaving the battle screen does not sign the player out.
        QCOMPARE(KeyValueStore::get("default").read("token").toString(), QStringLiteral("tok-17"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc code has to be included after
// the class definition.
VELORA_TEST_MAIN(QuizBattleLobbyStateTest)
#include "tst_quiz_battle_lobby_state.moc"
