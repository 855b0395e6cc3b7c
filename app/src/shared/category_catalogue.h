// What the study plan and the tests tab share: one category's catalogue from the service, its
// totals, switching between categories and the head of the page (error and category chooser).
#pragma once

#include "src/classes/error_text.h"
#include "src/classes/exam_records.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class CategoryBlock;
class KeyValueStore;
class QVBoxLayout;
class QWidget;
class RefreshController;
class ScaffoldUnifed;

// The category the tabs fall back to: the stored "selected_category" read as a whole number, else 0.
int storedCategoryId(const KeyValueStore &store);

class CategoryCatalogue
{
public:
    struct Hooks
    {
        QString path;          // "api/mobile/v2/…", the category id follows as a segment
        ErrorVariant errorVariant;
        std::function<void()> clearOnSwitch;
        // Read in answer order: a failure keeps what was assigned before it.
        std::function<void(const QJsonObject &answer)> readBeforeTotals;
        std::function<void(const QJsonObject &answer, const QJsonObject &totals)> readAfterTotals;
        std::function<void()> rebuild;
    };

    CategoryCatalogue(QWidget *owner, Hooks hooks);

    // Lays the owner out as a pull-to-refresh page titled `title` over a body column.
    ScaffoldUnifed *setUpPage(const QString &title, QWidget *&body, QVBoxLayout *&bodyLayout);

    // Loads `categoryId` (0: the stored category); nothing while a load runs.
    void fetch(int categoryId);
    // The category to reload on a pull.
    int currentId() const { return m_category ? int(m_category->id) : 0; }

    // Start of a rebuild: the app bar's spinner follows the load, and the body is emptied except
    // for the category block, which lives across rebuilds so its changes can animate.
    void clearBody(ScaffoldUnifed *scaffold, QVBoxLayout *body);
    // The error (fading in when it appears) and the category chooser, in that order.
    QList<QWidget *> headBlocks(QWidget *body);
    // Places blocks 20 apart.
    static void addSpaced(QVBoxLayout *body, const QList<QWidget *> &blocks);

    int fetchCount() const { return m_fetchCount; }
    bool isLoading() const { return m_isLoading; }
    bool isSwitching() const { return m_isSwitching; }
    const std::optional<QString> &errorText() const { return m_errorText; }
    const std::optional<ExamCategory> &category() const { return m_category; }
    int toSolve() const { return m_toSolve; }
    int solved() const { return m_solved; }
    int solvedPercent() const { return m_solvedPercent; }
    CategoryBlock *categoryBlock() const;
    RefreshController *refreshController() const { return m_refreshController; }

private:
    QWidget *m_owner;
    Hooks m_hooks;
    KeyValueStore *m_store;
    RefreshController *m_refreshController;
    int m_fetchCount = 0;
    bool m_isLoading = false;
    bool m_isSwitching = false;
    std::optional<QString> m_errorText;
    std::optional<ExamCategory> m_category;
    int m_toSolve = 0;
    int m_solved = 0;
    int m_solvedPercent = 0;
    QPointer<CategoryBlock> m_categoryBlock;
    bool m_spinnerShown = false;
    bool m_errorShown = false;
};
