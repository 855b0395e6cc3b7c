// One block of the study plan: its elements, progress and the way to the next block.
#pragma once

#include "toolkit/coalesced_rebuild.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class IconButton;
class PageCurrentWatch;
class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;
class TextLabel;

// solved / to solve as a share; 0 below one solved, 1 when nothing is left to solve.
double studyBlockProgress(qint64 solved, qint64 toSolve);

// A block's answer as its page reads it; "elements" that is not a list throws FormatException.
struct StudyBlockAnswer
{
    QList<QJsonObject> elements;
    qint64 solved = 0;
    qint64 toSolve = 0;
    std::optional<qint64> nextBlock;

    static StudyBlockAnswer fromJson(const QJsonObject &answer);
};

class StudyBlockIndexView : public QWidget
{
    Q_OBJECT
public:
    StudyBlockIndexView(int categoryId, int block, QWidget *parent = nullptr);
    int categoryId() const { return m_categoryId; }
    int block() const { return m_block; }

    void fetch();
    // The route gave this page new values: another block empties it and loads that block.
    void didUpdateWidget(int categoryId, int block);

    // For tests.
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> errorText() const { return m_errorText; }
    const QList<QJsonObject> &elements() const { return m_elements; }
    std::optional<qint64> solved() const { return m_solved; }
    std::optional<qint64> toSolve() const { return m_toSolve; }
    std::optional<double> progress() const { return m_progress; }
    std::optional<qint64> nextBlock() const { return m_nextBlock; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    RefreshController *refreshController() const { return m_refreshController; }
    // The badge's text ("75%"), empty before a load set the progress.
    QString badgeText() const;
    IconButton *nextButton() const { return m_nextButton; }
    void openNextBlock();

private:
    void build();
    void rebuild() { m_rebuild.request(); }

    int m_categoryId;
    int m_block;
    std::optional<QString> m_errorText;
    bool m_isLoading = false;
    QList<QJsonObject> m_elements;
    std::optional<qint64> m_solved;
    std::optional<qint64> m_toSolve;
    std::optional<double> m_progress;
    RefreshController *m_refreshController;
    std::optional<qint64> m_nextBlock;
    // Answers of an earlier block's load are dropped.
    int m_generation = 0;

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    TextLabel *m_title = nullptr;
    class ProgressBadge *m_badge = nullptr;
    IconButton *m_nextButton = nullptr;
    // Stands in for the focus holder: loads whenever the page becomes current.
    PageCurrentWatch *m_focus = nullptr;
    bool m_elementsShown = false;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
