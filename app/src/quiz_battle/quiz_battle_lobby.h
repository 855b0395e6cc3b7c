// The live battle screen: the waiting room, the cards, the waiting view and the result, drawn from
// the lobby's rules (QuizBattleLobbyState), which own the channel and the count-downs.
#pragma once

#include "src/quiz_battle/quiz_battle_lobby_state.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>

class AppBar;
class BattleCardStack;
class PrimaryButton;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class QuizBattleProgress;
class SourceTimer;
class TextLabel;
class Avatar;

class QuizBattleLobby : public QWidget
{
    Q_OBJECT
public:
    // The result stands alone this long before "Вернуть в начало" shows under it.
    static constexpr int kBackButtonDelayMs = 2000;

    explicit QuizBattleLobby(QWidget *parent = nullptr);
    ~QuizBattleLobby() override;

    QuizBattleLobbyState *state() const { return m_state; }
    // The text of the app bar's clock: "MM:SS" (minutes within the hour), "Завершено" or "...".
    static QString clockText(bool counting, std::optional<qint64> timeLeft, bool finished);
    // The question dialog of statement `index`; nothing for a position without a statement.
    void issueTapped(int index);
    // The exit dialog of the battle.
    void confirmExit();
    BattleCardStack *cardStack() const { return m_stack; }

private:
    void rebuild() { m_rebuild.request(); }
    void build();
    void buildBar(QuizBattlePhase phase);
    void buildRoom(QuizBattlePhase phase);
    void buildBattle(QuizBattlePhase phase);
    void buildFloating(QuizBattlePhase phase);
    void leave();

    QuizBattleLobbyState *m_state;
    CoalescedRebuild m_rebuild;
    AppBar *m_bar;
    QStackedWidget *m_titles;
    QLabel *m_clockIcon = nullptr;
    TextLabel *m_clock = nullptr;
    TextLabel *m_rivalName = nullptr;
    TextLabel *m_rivalCity = nullptr;
    Avatar *m_rivalAvatar = nullptr;
    int m_barGroup = -1; // 0 room, 1 play, 2 result
    QStackedWidget *m_body;
    QWidget *m_room;
    // What the waiting room's panels show; the room is made anew only when it changes.
    struct RoomInputs
    {
        std::optional<Profile> user;
        std::optional<Profile> enemy;
        bool ready;
        bool enemyReady;
        QMap<qint64, qint64> battles;
        bool otherRival;
        bool operator==(const RoomInputs &) const = default;
    };
    std::optional<RoomInputs> m_roomInputs;
    QPointer<PrimaryButton> m_otherRival;
    QWidget *m_battle;
    QVBoxLayout *m_battleColumn;
    BattleCardStack *m_stack = nullptr;
    int m_stackGeneration = 0;
    QWidget *m_stripBox = nullptr;
    QuizBattleProgress *m_strip = nullptr;
    QWidget *m_waitingView = nullptr;
    QWidget *m_resultView = nullptr;
    QWidget *m_floating;
    PrimaryButton *m_floatingButton = nullptr;
    PrimaryButton *m_back = nullptr;
    SourceTimer *m_backDelay;
};
