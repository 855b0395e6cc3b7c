/*
 * Runs the live battle as a set of flags, timers and data changed by channel events, player
 * actions and clock ticks. The constructor fills a handler table and opens the channel; handlers
 * store what arrives and mostly end in update(), whose changed() signal tells the screen to read
 * the state again. A full run goes from the token to the user, the lobby request, an offered
 * rival, readiness, the statements, the start count-down, the battle clock and the result. The
 * phase is not stored but computed from the flags on each call, so a handler that misses one flag
 * shows the wrong screen.
 */
#include "src/quiz_battle/quiz_battle_lobby_state.h"

#include "src/classes/json_kit.h"
#include "src/quiz_battle/battle_channel.h"
#include "toolkit/socket_io/socket_io_client.h"
#include "toolkit/timer_source.h"

#include <QJsonObject>
#include <QtDebug>

namespace {
const QColor kGreen400 = QColor::fromRgba(0xFF66BB6A);
const QColor kRed400 = QColor::fromRgba(0xFFEF5350);
} // namespace

// The order of the tests matters because earlier facts stay true later. During play a rival is
// present and ready is still set, so (started, hasEnemy, ready) must meet the started test first
// or the screen would fall back to Ready.
QuizBattlePhase quizBattlePhase(bool hasResult, bool started, bool finished, bool startCounting, bool hasEnemy,
                                bool ready, bool hasUser)
{
    if (hasResult)
        return QuizBattlePhase::Result;
    if (started && finished)
        return QuizBattlePhase::Waiting;
    if (started)
        return QuizBattlePhase::Playing;
    if (startCounting)
        return QuizBattlePhase::Starting;
    if (hasEnemy && ready)
        return QuizBattlePhase::Ready;
    if (hasEnemy)
        return QuizBattlePhase::RivalOffered;
    if (hasUser)
        return QuizBattlePhase::Searching;
    return QuizBattlePhase::Connecting;
}

QuizBattleLobbyState::QuizBattleLobbyState(QObject *parent)
    : QObject(parent), m_trueColor(kGreen400), m_falseColor(kRed400)
{
    // Created before the channel opens, because onEnemyDisconnected() starts this timer without a
    // null check.
    m_lobbyWait = TimerSource::singleShot(kLobbyAgainDelayMs, this);
    connect(m_lobbyWait, &SourceTimer::timeout, this, [this] { m_socket->send(QStringLiteral("lobby")); });

    m_socket = new BattleChannel(this);
    BattleChannel::Handlers h;
    h.connect = [this](const QJsonValue &) {
        // A successful connection ends the run of failures, so the next failed attempt may show
        // its notice again.
        m_connectFailureShown = false;
        m_socket->sendToken();
    };
    h.disconnect = [this](const QJsonValue &) { onDisconnect(); };
    h.user = [this](const QJsonValue &v) { onUser(v); };
    h.enemy = [this](const QJsonValue &v) { onEnemy(v); };
    h.enemyDisconnected = [this](const QJsonValue &) { onEnemyDisconnected(); };
    h.enemyReady = [this](const QJsonValue &) {
        m_enemyReady = true;
        update();
    };
    h.quiz = [this](const QJsonValue &v) { onQuiz(v); };
    h.start = [this](const QJsonValue &) { onStart(); };
    h.result = [this](const QJsonValue &v) { onResult(v); };
    h.progress = [this](const QJsonValue &v) { onProgress(v); };
    h.connectError = [this](const QJsonValue &) { onConnectError(); };
    m_socket->open(h);
}

QuizBattleLobbyState::~QuizBattleLobbyState() { dispose(); }

// The count-down timers are null until first started, hence the pointer test before isActive()
// here and in the next two methods.
bool QuizBattleLobbyState::onStartCounting() const { return m_onStartTimer && m_onStartTimer->isActive(); }
bool QuizBattleLobbyState::nextEnemyCounting() const { return m_nextEnemyTimer && m_nextEnemyTimer->isActive(); }
bool QuizBattleLobbyState::quizCounting() const { return m_quizTimer && m_quizTimer->isActive(); }

QuizBattlePhase QuizBattleLobbyState::phase() const
{
    return quizBattlePhase(m_battleResult.has_value(), m_started, m_finished, onStartCounting(), m_enemy.has_value(),
                           m_ready, m_user.has_value());
}

void QuizBattleLobbyState::onUser(const QJsonValue &payload)
{
    // Parsing comes first: a bad payload leaves the player and all flags as they were, and no
    // lobby request goes out.
    try {
        m_user = battle::readProfile(payload);
    } catch (const FormatException &) {
        return;
    }
    m_ready = false;
    m_enemyReady = false;
    m_finished = false;
    m_battleResult.reset();
    update();
    // Sent on each valid user event, so a reconnect that brings the user again also asks for a new
    // rival.
    m_socket->send(QStringLiteral("lobby"));
}

void QuizBattleLobbyState::onEnemy(const QJsonValue &payload)
{
    emit hideSnackBar();
    std::optional<Profile> enemy;
    try {
        enemy = battle::readProfile(payload);
    } catch (const FormatException &) {
    }
    // Cleared even when the profile was unreadable; m_enemy then keeps its former value and the
    // offer count-down is not restarted.
    m_ready = false;
    m_enemyReady = false;
    m_finished = false;
    m_battleResult.reset();
    if (!enemy) // the handler ends here: the flags stay cleared, shown at the next redraw
        return;
    m_enemy = enemy;
    startNextEnemyTimer();
    update();
}

void QuizBattleLobbyState::onEnemyDisconnected()
{
    qInfo().noquote() << "enemy disconnected";
    // Once a result is in, the rival's leaving must not wipe it from the screen.
    if (m_battleResult) {
        qInfo().noquote() << "battleResult != null";
        return;
    }
    emit rivalLeft();
    endPairing();
    // endPairing() has already dropped the rival but kept the user, so the screen shows Searching
    // during this wait.
    m_lobbyWait->start(kLobbyAgainDelayMs);
    replaceSwipeController();
}

// Acts only while the start count-down or the battle runs. Unlike onEnemyDisconnected() it starts
// no lobby wait: after the reconnect the user event sends the lobby request.
void QuizBattleLobbyState::onDisconnect()
{
    qInfo().noquote() << "disconnect";
    // The battle cannot go on over a new connection: the service pairs us afresh after the
    // reconnect, so the old cards and clock must not outlive the drop.
    if (m_battleResult || (!m_started && !onStartCounting()))
        return;
    m_connectFailureShown = true; // the player knows the link is gone: no second notice over it
    emit battleInterrupted();
    endPairing();
    replaceSwipeController();
}

void QuizBattleLobbyState::onConnectError()
{
    // An inactive socket is reported as refused each time, past the once-per-run flag that limits
    // the ordinary notice below.
    if (!m_socket->socket()->isActive()) {
        emit connectFailed(true);
        return;
    }
    if (m_connectFailureShown)
        return;
    m_connectFailureShown = true;
    emit connectFailed(false);
}

void QuizBattleLobbyState::endPairing()
{
    m_ready = false;
    m_enemyReady = false;
    m_finished = false;
    m_battleResult.reset();
    m_progress.clear();
    m_issues.clear();
    m_enemy.reset();
    m_battles.clear();
    // A start count-down left running would later set m_started with no rival present.
    if (m_onStartTimer)
        m_onStartTimer->stop();
    if (m_quizTimer)
        m_quizTimer->stop();
    // The only place where m_started returns to false; the other handlers leave it alone.
    m_started = false;
    update();
}

void QuizBattleLobbyState::replaceSwipeController()
{
    // Raised before the signal, so a receiver already reads the new generation.
    ++m_swipeControllerGeneration;
    emit swipeControllerReplaced();
}

void QuizBattleLobbyState::onQuiz(const QJsonValue &payload)
{
    try {
        battle::readQuiz(payload, {&m_duration, &m_battles, &m_issues});
    } catch (const FormatException &) {
        return; // what was read before the fault stays
    }
    update();
}

void QuizBattleLobbyState::onStart()
{
    // The quiz event has to come before start: an early start is dropped, not kept for later.
    if (!m_enemy || m_issues.isEmpty())
        return; // nothing to play: no rival or no statements yet
    m_finished = false;
    m_progress.clear();
    startOnStartTimer();
    update();
}

void QuizBattleLobbyState::onResult(const QJsonValue &payload)
{
    // Set before parsing, so an unreadable result still counts as finished; a started battle then
    // shows Waiting from the next redraw.
    m_finished = true;
    try {
        if (!payload.isObject())
            throw FormatException(QStringLiteral("result"), QStringLiteral("expected an object"));
        m_battleResult = QuizBattleResult::fromJSON(payload.toObject());
    } catch (const FormatException &) {
        return;
    }
    update();
}

void QuizBattleLobbyState::onProgress(const QJsonValue &payload)
{
    try {
        m_progress = battle::readIntMap(payload, QStringLiteral("progress"));
    } catch (const FormatException &) {
        return;
    }
    update();
}

void QuizBattleLobbyState::sendReady()
{
    m_ready = true;
    m_finished = false;
    m_battleResult.reset();
    update();
    m_socket->send(QStringLiteral("ready"));
}

void QuizBattleLobbyState::cancelEnemy() { m_socket->send(QStringLiteral("cancel_enemy")); }

void QuizBattleLobbyState::answer(int index, int code)
{
    if (index < 0 || index >= m_issues.size())
        return;
    // A non-empty list marks the statement as answered, which keeps the expiring clock from
    // sending kNoAnswer for it. A second answer replaces the first.
    m_issues[index].answered = {code};
    m_currentIndex = index + 1;
    m_socket->send(QStringLiteral("answer"), QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("answer"), code}});
}

void QuizBattleLobbyState::issueTapped(int index) { emit issueTappedAt(index); }

void QuizBattleLobbyState::cardsEnded() { m_finished = true; }

void QuizBattleLobbyState::setDragDirection(int direction)
{
    const bool left = direction < 0;
    const bool right = direction > 0;
    // Drag events repeat, so an unchanged direction stops here. Going from -1 to 0 passes, because
    // left is now false while m_trueHighlighted is true, and both colours return to normal.
    if (left == m_trueHighlighted && right == m_falseHighlighted)
        return;
    m_trueHighlighted = left;
    m_falseHighlighted = right;
    m_trueColor = left ? QColor(Qt::white) : kGreen400;
    m_falseColor = right ? QColor(Qt::white) : kRed400;
    update();
}

void QuizBattleLobbyState::cardSwiped(int index, bool toTheLeft)
{
    m_trueHighlighted = false;
    m_falseHighlighted = false;
    m_trueColor = kGreen400;
    m_falseColor = kRed400;
    answer(index, toTheLeft ? kTrue : kFalse);
}

// The timer is made once and reused, so timeout is connected only once; a second connect would
// take two seconds off per tick.
void QuizBattleLobbyState::startNextEnemyTimer()
{
    if (m_nextEnemyTimer)
        m_nextEnemyTimer->stop();
    else {
        m_nextEnemyTimer = TimerSource::periodic(1000, this);
        connect(m_nextEnemyTimer, &SourceTimer::timeout, this, [this] {
            // From 10, the tenth tick reaches 0 and the eleventh stops the timer, so
            // nextEnemyCounting() stays true for about a second at 0.
            if (m_nextEnemySeconds != 0)
                --m_nextEnemySeconds;
            else
                m_nextEnemyTimer->stop();
            update();
        });
    }
    m_nextEnemySeconds = 10;
    m_nextEnemyTimer->start(1000);
}

void QuizBattleLobbyState::startOnStartTimer()
{
    if (m_onStartTimer)
        m_onStartTimer->stop();
    else {
        m_onStartTimer = TimerSource::periodic(1000, this);
        connect(m_onStartTimer, &SourceTimer::timeout, this, [this] {
            if (m_onStartSeconds != 0) {
                --m_onStartSeconds;
            } else {
                // The fifth tick reached 0 and this is the sixth. Setting started, stopping this
                // timer and starting the battle clock all precede the single update(), so no
                // redraw falls between Starting and Playing.
                m_started = true;
                m_onStartTimer->stop();
                startQuizTimer();
            }
            update();
        });
    }
    m_onStartSeconds = 5;
    m_onStartTimer->start(1000);
}

void QuizBattleLobbyState::startQuizTimer()
{
    if (m_quizTimer)
        m_quizTimer->stop();
    else {
        m_quizTimer = TimerSource::periodic(1000, this);
        connect(m_quizTimer, &SourceTimer::timeout, this, [this] {
            // Takes the value before the decrement, so a duration of 3 shows 3, 2, 1, 0 and the
            // fourth tick ends the battle clock. A duration of 0 ends on the first tick.
            m_quizTimeLeft = m_quizSeconds;
            if (m_quizSeconds > 0) {
                --m_quizSeconds;
            } else {
                m_quizTimer->stop();
                // The timer is already stopped, so this goes out once per battle clock. Only the
                // channel is told; the statements themselves stay unanswered here.
                for (int i = 0; i < m_issues.size(); ++i)
                    if (m_issues.at(i).answered.isEmpty())
                        m_socket->send(QStringLiteral("answer"), QJsonObject{{QStringLiteral("index"), i}, {QStringLiteral("answer"), kNoAnswer}});
            }
            update();
        });
    }
    m_quizSeconds = m_duration;
    m_quizTimer->start(1000);
}

void QuizBattleLobbyState::dispose()
{
    // Callable by the owner before destruction; the destructor's own call then does nothing.
    if (m_disposed)
        return;
    m_disposed = true;
    // Timers stop before the channel closes, so no tick tries to send through it afterwards.
    for (SourceTimer *timer : {m_onStartTimer, m_nextEnemyTimer, m_quizTimer, m_lobbyWait})
        if (timer)
            timer->stop();
    m_socket->close();
}
