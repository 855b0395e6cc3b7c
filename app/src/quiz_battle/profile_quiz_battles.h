// The signed-in player's finished quiz battles, a page at a time, with a sheet per battle.
#pragma once

#include "src/profile/classes/profile.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QWidget>
#include <optional>

class RefreshController;
class ScaffoldUnifed;
class QVBoxLayout;

class ProfileQuizBattles : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQuizBattles(QWidget *parent = nullptr);

    // Against the own profile: won, the rival and the own points. Without a stored profile
    // nothing is claimed (none).
    static std::optional<bool> won(const QuizBattleResultDB &battle, const std::optional<Profile> &own);

    void fetch(int offset);
    void showInfo(const QuizBattleResultDB &battle);
    bool loading() const { return m_loading; }
    const QList<QuizBattleResultDB> &battles() const { return m_battles; }
    qint64 total() const { return m_total; }

private:
    void rebuild() { m_rebuild.request(); }
    void build();
    QWidget *row(const QuizBattleResultDB &battle, QWidget *parent);

    RefreshController *m_refreshController;
    bool m_loading = false;
    std::optional<Profile> m_profile;
    QList<QuizBattleResultDB> m_battles;
    qint64 m_total = 0;
    CoalescedRebuild m_rebuild;
    ScaffoldUnifed *m_scaffold;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
};
