// The home dashboard (tab "Главная"): loads the summary answer, keeps its parts in the store and
// shows the notices, cards and the six section tiles.
#pragma once

#include "src/classes/exam_records.h"
#include "src/home/parts/home_rules.h"
#include "src/quiz_battle/classes/quiz_battle_result_db.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class AppBar;
class DrivingBlock;
class HomeTile;
class KeyValueStore;
class RefreshController;
class RefreshScrollArea;
class ServerNotice;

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

    RefreshController *refreshController() const { return m_refresh; }
    RefreshScrollArea *scrollArea() const { return m_scroll; }
    AppBar *appBar() const { return m_appBar; }
    HomeLayout currentLayout() const { return m_layout; }
    QList<HomeTile *> tiles() const { return m_tiles; }
    DrivingBlock *drivingBlock() const { return m_drivingBlock; }
    // The column widgets of the last build, top first (the wide layout: left, then right).
    QList<QWidget *> blocks() const { return m_blocks; }
    void showHelp();

signals:
    void fetched();
    void built();

private:
    void pushSync();
    void handle(const QJsonObject &answer);
    void build();
    int windowWidth() const;
    QList<QWidget *> appBarActions();

    GlobalKey<HomePage> &m_key;
    bool m_loading = false;
    bool m_pushSync = false;
    std::optional<QString> m_errorText;
    std::optional<QuizQuestion> m_quiz;
    bool m_battlesEnabled = false;
    std::optional<QuizBattleResultDB> m_lastBattle;
    std::optional<int> m_battlesToday;
    QStringList m_serverMessages;
    QList<HomeTile *> m_tiles;
    QList<ServerNotice *> m_notices; // kept by message, so a refresh does not replay their entrance
    KeyValueStore *m_store;
    RefreshController *m_refresh;

    AppBar *m_appBar;
    RefreshScrollArea *m_scroll;
    QPointer<QWidget> m_content;
    QWidget *m_keep; // holds the kept blocks between builds
    DrivingBlock *m_drivingBlock;
    QList<QWidget *> m_blocks;
    HomeLayout m_layout;
    CoalescedRebuild m_rebuild;
};
