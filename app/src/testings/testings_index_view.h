// The tests tab: one category's topics, tickets, extra tests and the two personal tests.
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

class CategoryBlock;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

// An extra test as the catalogue lists it.
struct ExtraTest
{
    QString id;
    QString title;
    QString subtitle;
    bool isAvailable = false;

    static ExtraTest fromJson(const QJsonObject &json);
};

class TestingsIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent = nullptr);
    ~TestingsIndexView() override;

    // Loads the catalogue of `categoryId` (0: the stored category); nothing while a load runs.
    void fetch(int categoryId = 0);

    // For tests and screenshots.
    int fetchCount() const { return m_catalogue.fetchCount(); }
    bool isLoading() const { return m_catalogue.isLoading(); }
    bool isSwitching() const { return m_catalogue.isSwitching(); }
    std::optional<QString> errorText() const { return m_catalogue.errorText(); }
    const std::optional<ExamCategory> &category() const { return m_catalogue.category(); }
    int toSolve() const { return m_catalogue.toSolve(); }
    int solved() const { return m_catalogue.solved(); }
    int solvedPercent() const { return m_catalogue.solvedPercent(); }
    const QList<ExtraTest> &extra() const { return m_extra; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    CategoryBlock *categoryBlock() const;
    RefreshController *refreshController() const { return m_catalogue.refreshController(); }

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    void addSummaryTiles(const ExamThemesSummary &summary, bool sets, QList<QWidget *> &tiles);

    GlobalKey<TestingsIndexView> &m_key;
    std::optional<ExamThemesSummary> m_themes;
    std::optional<ExamThemesSummary> m_sets;
    QList<ExtraTest> m_extra;
    CategoryCatalogue m_catalogue;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    // Content fades in only when it appears, not on every rebuild.
    bool m_tilesShown = false;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
