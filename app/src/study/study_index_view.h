// The study plan (tab "Занятия"): one category's plan as numbered blocks.
#pragma once

#include "src/classes/exam_records.h"
#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

#include <QJsonObject>
#include <QList>
#include <optional>

class KeyValueStore;
class RefreshController;

class StudyIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent = nullptr);
    ~StudyIndexView() override;

    // Loads the plan of `categoryId` (0: the stored category); nothing while a load runs.
    void fetch(int categoryId = 0);

    // For tests.
    int fetchCount() const { return m_fetchCount; }
    bool isLoading() const { return m_isLoading; }
    bool isSwitching() const { return m_isSwitching; }
    std::optional<QString> errorText() const { return m_errorText; }
    const std::optional<ExamCategory> &category() const { return m_category; }
    const QList<QJsonObject> &blocks() const { return m_blocks; }
    int lastSolvedBlock() const { return m_lastSolvedBlock; }
    int toSolve() const { return m_toSolve; }
    int solved() const { return m_solved; }
    int solvedPercent() const { return m_solvedPercent; }
    bool skipable() const { return m_skipable; }

private:
    void rebuild();

    GlobalKey<StudyIndexView> &m_key;
    KeyValueStore *m_store;
    std::optional<QString> m_errorText;
    bool m_isLoading = false;
    bool m_isSwitching = false;
    std::optional<ExamCategory> m_category;
    QList<QJsonObject> m_blocks;
    int m_lastSolvedBlock = 0;
    int m_toSolve = 0;
    int m_solved = 0;
    int m_solvedPercent = 0;
    bool m_skipable = true;
    RefreshController *m_refreshController;
    int m_fetchCount = 0;
};
