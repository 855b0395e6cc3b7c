// The study plan (tab "Занятия"): one category's plan as numbered blocks.
#pragma once

#include "src/classes/exam_records.h"
#include "src/shared/category_catalogue.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

// Whether block `num` opens: marked available and either skipping is allowed or it is at most
// one past the last solved block.
bool isStudyBlockOpen(const QJsonObject &block, bool skipable, int lastSolvedBlock);

// The plan's own part of its answer, read after the category and the totals (the catalogue's
// part); "blocks" that is not a list throws FormatException.
struct StudyPlanBlocks
{
    int lastSolvedBlock = 0;
    QList<QJsonObject> blocks;

    static StudyPlanBlocks fromJson(const QJsonObject &answer, const QJsonObject &totals);
};
// "skipable", read before the totals: true when absent.
bool studyPlanSkipable(const QJsonObject &answer);

class StudyIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent = nullptr);
    ~StudyIndexView() override;

    // Loads the plan of `categoryId` (0: the stored category); nothing while a load runs.
    void fetch(int categoryId = 0);
    // Folds or unfolds the introduction.
    void toggleExpanded();

    // For tests.
    int fetchCount() const { return m_catalogue.fetchCount(); }
    bool isLoading() const { return m_catalogue.isLoading(); }
    bool isSwitching() const { return m_catalogue.isSwitching(); }
    std::optional<QString> errorText() const { return m_catalogue.errorText(); }
    const std::optional<ExamCategory> &category() const { return m_catalogue.category(); }
    const QList<QJsonObject> &blocks() const { return m_blocks; }
    int lastSolvedBlock() const { return m_lastSolvedBlock; }
    int toSolve() const { return m_catalogue.toSolve(); }
    int solved() const { return m_catalogue.solved(); }
    int solvedPercent() const { return m_catalogue.solvedPercent(); }
    bool skipable() const { return m_skipable; }
    bool isExpanded() const { return m_isExpanded; }
    QLabel *introduction() const;
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    RefreshController *refreshController() const { return m_catalogue.refreshController(); }

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    QWidget *blockTile(const QJsonObject &block);

    GlobalKey<StudyIndexView> &m_key;
    QList<QJsonObject> m_blocks;
    int m_lastSolvedBlock = 0;
    bool m_skipable = true;
    bool m_isExpanded = false;
    CategoryCatalogue m_catalogue;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<QLabel> m_introduction;
    bool m_blocksShown = false;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
