// "Просмотр закладки": one bookmarked question, finished, with the button that removes or
// restores its bookmark.
#pragma once

#include "src/classes/exam_records.h"
#include "toolkit/coalesced_rebuild.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class AppBar;
class ExamIssueViewV2;
class IconButton;
class ScrollPageFrame;
class QVBoxLayout;

class BookmarkIssueView : public QWidget
{
    Q_OBJECT
public:
    explicit BookmarkIssueView(const QString &issueId, QWidget *parent = nullptr);

    void fetch();
    // Switches the bookmark of the shown question. Presses during a running switch are sent
    // one after another when it ends, so the last answer decides what is shown.
    void doBookmark();

    // For tests and screenshots.
    QString issueId() const { return m_issueId; }
    bool isLoading() const { return m_isLoading; }
    std::optional<QString> error() const { return m_error; }
    const std::optional<ExamIssue> &issue() const { return m_issue; }
    AppBar *appBar() const { return m_appBar; }
    // The title bar's button; null until the question is loaded.
    IconButton *bookmarkButton() const;
    ExamIssueViewV2 *card() const;

    static constexpr char32_t kBookmarked = 58778;
    static constexpr char32_t kNotBookmarked = 58776;

private:
    void build();
    void rebuild() { m_rebuild.request(); }
    void sendToggle();

    QString m_issueId;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    std::optional<ExamIssue> m_issue;
    bool m_toggleRunning = false;
    int m_togglesWaiting = 0;

    AppBar *m_appBar;
    ScrollPageFrame *m_frame;
    QPointer<IconButton> m_bookmarkButton;
    QPointer<ExamIssueViewV2> m_card;
    QString m_shape; // what the body was last built for
    CoalescedRebuild m_rebuild{this, [this] { build(); }};
};
