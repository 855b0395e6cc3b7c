// "Мои закладки": the learner's bookmarked questions, each opening its own page.
#pragma once

#include "src/classes/exam_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QList>
#include <QWidget>
#include <optional>

class QVBoxLayout;
class RefreshController;
class ScaffoldUnifed;

// The numbered answers of one tile, each on one line.
class BookmarkAnswerLines : public QWidget
{
    Q_OBJECT
public:
    BookmarkAnswerLines(const QStringList &lines, bool onPicture, QWidget *parent = nullptr);
    QStringList lines() const { return m_lines; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QStringList m_lines;
    bool m_onPicture;
};

class BookmarksView : public QWidget
{
    Q_OBJECT
public:
    explicit BookmarksView(QWidget *parent = nullptr);

    // Loads the whole list (there is no paging); also on pull-down and back from a question.
    void fetch();

    // For tests and screenshots.
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    const QList<ExamIssue> &bookmarks() const { return m_bookmarks; }
    ScaffoldUnifed *scaffold() const { return m_scaffold; }
    int fetchCount() const { return m_fetchCount; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    // Adds `count` groups of tiles from group `first` on, above the closing stretch.
    void addGroups(int first, int count);
    QWidget *tile(const ExamIssue &issue);

    bool m_isLoading = false;
    std::optional<QString> m_error;
    QList<ExamIssue> m_bookmarks;
    RefreshController *m_refreshController;
    // Only the newest load's answer is taken.
    int m_fetchCount = 0;
    int m_generation = 0;      // builds so far
    int m_restGeneration = -1; // the build whose later groups wait for its first paint

    ScaffoldUnifed *m_scaffold = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
