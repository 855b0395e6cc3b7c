// The tests tab: one category's topics, tickets, extra tests and the two personal tests.
#pragma once

#include "src/classes/exam_records.h"
#include "toolkit/coalesced_rebuild.h"
#include "toolkit/global_key.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class CategoryBlock;
class KeyValueStore;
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

// The category the tabs fall back to: the stored "selected_category" read as a whole number, else 0.
int storedCategoryId(const KeyValueStore &store);

class TestingsIndexView : public QWidget
{
    Q_OBJECT
public:
    explicit TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent = nullptr);
    ~TestingsIndexView() override;

    // Loads the catalogue of `categoryId` (0: the stored category); nothing while a load runs.
    void fetch(int categoryId = 0);

    // For tests and screenshots.
    int fetchCount() const { return m_fetchCount; }
    bool isLoading() const { return m_isLoading; }
    bool isSwitching() const { return m_isSwitching; }
    std::optional<QString> errorText() const { return m_errorText; }
    const std::optional<ExamCategory> &category() const { return m_category; }
    int toSolve() const { return m_toSolve; }
    int solved() const { return m_solved; }
    int solvedPercent() const { return m_solvedPercent; }
    const QList<ExtraTest> &extra() const { return m_extra; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    CategoryBlock *categoryBlock() const;
    RefreshController *refreshController() const { return m_refreshController; }

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    void addSummaryTiles(const ExamThemesSummary &summary, bool sets, QList<QWidget *> &tiles);

    GlobalKey<TestingsIndexView> &m_key;
    KeyValueStore *m_store;
    RefreshController *m_refreshController;
    bool m_isLoading = false;
    bool m_isSwitching = false;
    std::optional<QString> m_errorText;
    std::optional<ExamCategory> m_category;
    std::optional<ExamThemesSummary> m_themes;
    std::optional<ExamThemesSummary> m_sets;
    int m_toSolve = 0;
    int m_solved = 0;
    int m_solvedPercent = 0;
    QList<ExtraTest> m_extra;
    int m_fetchCount = 0;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPointer<CategoryBlock> m_categoryBlock;
    bool m_spinnerShown = false;
    // Content fades in only when it appears, not on every rebuild.
    bool m_tilesShown = false;
    bool m_errorShown = false;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
