// The home dashboard (tab "Главная"): loads the summary answer and keeps its parts in the store.
#pragma once

#include "toolkit/coalesced_rebuild.h"
#include "src/classes/exam_records.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"
#include "toolkit/global_key.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class KeyValueStore;
class QVBoxLayout;

class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(GlobalKey<HomePage> &key, QWidget *parent = nullptr);
    ~HomePage() override;

    // Does nothing while a load runs.
    void fetch();
    void rebuild();

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_errorText; }
    std::optional<QuizQuestion> quiz() const { return m_quiz; }
    bool battlesEnabled() const { return m_battlesEnabled; }
    std::optional<QuizBattleResultDB> lastBattle() const { return m_lastBattle; }
    std::optional<int> battlesToday() const { return m_battlesToday; }
    QStringList serverMessages() const { return m_serverMessages; }

signals:
    void fetched();

private:
    void pushSync();
    void handle(const QJsonObject &answer);
    void build();

    GlobalKey<HomePage> &m_key;
    bool m_loading = false;
    bool m_pushSync = false;
    std::optional<QString> m_errorText;
    std::optional<QuizQuestion> m_quiz;
    bool m_battlesEnabled = false;
    std::optional<QuizBattleResultDB> m_lastBattle;
    std::optional<int> m_battlesToday;
    QStringList m_serverMessages;
    KeyValueStore *m_store;
    QVBoxLayout *m_content = nullptr;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
