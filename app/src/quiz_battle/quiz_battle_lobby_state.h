// The rules of the live battle screen: its fields, the channel's handlers, the three count-downs
// and the phase they give. Widget-free; the screen draws it and forwards the player's actions.
#pragma once

#include "src/classes/exam_records.h"
#include "src/profile/classes/profile.h"
#include "src/quiz_battle/classes/quiz_battle_result.h"

#include <QColor>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QObject>
#include <optional>

class BattleChannel;
class SourceTimer;

enum class QuizBattlePhase { Result, Waiting, Playing, Starting, Ready, RivalOffered, Searching, Connecting };

// The phase from the facts, tested in this order: result, waiting for the rival's finish, playing,
// starting, ready, rival offered, searching, connecting.
QuizBattlePhase quizBattlePhase(bool hasResult, bool started, bool finished, bool startCounting, bool hasEnemy,
                                bool ready, bool hasUser);

class QuizBattleLobbyState : public QObject
{
    Q_OBJECT
public:
    // Answer codes of "answer".
    static constexpr int kTrue = 0;    // the card left to the left
    static constexpr int kFalse = 1;   // to the right
    static constexpr int kNoAnswer = 3; // the clock ran out
    // After the rival left, the wait before another rival is asked for.
    static constexpr int kLobbyAgainDelayMs = 2000;

    // Start-up: creates the channel, registers its handlers and connects.
    explicit QuizBattleLobbyState(QObject *parent = nullptr);
    ~QuizBattleLobbyState() override;

    bool ready() const { return m_ready; }
    bool enemyReady() const { return m_enemyReady; }
    bool started() const { return m_started; }
    const QMap<qint64, qint64> &progress() const { return m_progress; }
    const QList<ExamIssue> &issues() const { return m_issues; }
    qint64 duration() const { return m_duration; }
    bool onStartCounting() const;
    int onStartSeconds() const { return m_onStartSeconds; }
    bool nextEnemyCounting() const;
    int nextEnemySeconds() const { return m_nextEnemySeconds; }
    bool quizCounting() const;
    std::optional<qint64> quizTimeLeft() const { return m_quizTimeLeft; } // seconds
    qint64 quizSeconds() const { return m_quizSeconds; }
    bool finished() const { return m_finished; }
    const std::optional<QuizBattleResult> &battleResult() const { return m_battleResult; }
    BattleChannel *socket() const { return m_socket; }
    const std::optional<Profile> &user() const { return m_user; }
    const std::optional<Profile> &enemy() const { return m_enemy; }
    const QMap<qint64, qint64> &battles() const { return m_battles; }
    int currentIndex() const { return m_currentIndex; }
    // Counts the card-stack controllers made so far (a new one after a rival leaves).
    int swipeControllerGeneration() const { return m_swipeControllerGeneration; }
    QColor trueColor() const { return m_trueColor; }
    QColor falseColor() const { return m_falseColor; }
    bool trueHighlighted() const { return m_trueHighlighted; }
    bool falseHighlighted() const { return m_falseHighlighted; }

    QuizBattlePhase phase() const;

    void sendReady();
    void cancelEnemy();
    void answer(int index, int code);
    void issueTapped(int index);
    // The card stack's last card has left: finished, without an update of its own.
    void cardsEnded();
    // The top card's drag: -1 to the left, 1 to the right, 0 none. One update when it changes.
    void setDragDirection(int direction);
    // A card left: the half it left by takes its colour.
    void cardSwiped(int index, bool toTheLeft);

    void startNextEnemyTimer();
    void startOnStartTimer();
    void startQuizTimer();

    // Stops every count-down and the wait after a rival left, disconnects the channel.
    void dispose();

signals:
    void changed();            // one per update
    void hideSnackBar();       // before the "enemy" update
    void rivalLeft();          // show "Соперник отключился"
    void battleInterrupted();  // the connection dropped during a battle: it ended here
    void connectFailed(bool refused); // an attempt failed (refused: the service will not let us in)
    void swipeControllerReplaced();
    void issueTappedAt(int index);

private:
    void onUser(const QJsonValue &payload);
    void onEnemy(const QJsonValue &payload);
    void onEnemyDisconnected();
    void onDisconnect();
    void onConnectError();
    // The rival and the battle with it dropped (one update); the player stays.
    void endPairing();
    void replaceSwipeController();
    void onQuiz(const QJsonValue &payload);
    void onStart();
    void onResult(const QJsonValue &payload);
    void onProgress(const QJsonValue &payload);
    void update() { emit changed(); }

    bool m_ready = false;
    bool m_enemyReady = false;
    bool m_started = false;
    QMap<qint64, qint64> m_progress;
    QList<ExamIssue> m_issues;
    qint64 m_duration = 0;
    SourceTimer *m_onStartTimer = nullptr;
    int m_onStartSeconds = 0;
    SourceTimer *m_nextEnemyTimer = nullptr;
    int m_nextEnemySeconds = 0;
    SourceTimer *m_quizTimer = nullptr;
    std::optional<qint64> m_quizTimeLeft;
    qint64 m_quizSeconds = 0;
    bool m_finished = false;
    std::optional<QuizBattleResult> m_battleResult;
    BattleChannel *m_socket = nullptr;
    std::optional<Profile> m_user;
    std::optional<Profile> m_enemy;
    QMap<qint64, qint64> m_battles;
    int m_currentIndex = 0;
    int m_swipeControllerGeneration = 1;
    QColor m_trueColor;
    QColor m_falseColor;
    bool m_trueHighlighted = false;
    bool m_falseHighlighted = false;
    SourceTimer *m_lobbyWait = nullptr; // the 2 s after a rival left
    bool m_disposed = false;
    bool m_connectFailureShown = false; // once per run of failed attempts
};
