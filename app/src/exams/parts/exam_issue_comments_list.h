// The comments sheet of a question: pages of comments, the input for a new one, and the tap
// rule that opens the rating or the deletion sheet.
#pragma once

#include "src/classes/exam_records.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class PrimaryButton;
class QVBoxLayout;
class QLineEdit;
class TextEditingController;

class ExamIssueCommentsList : public QWidget
{
    Q_OBJECT
public:
    ExamIssueCommentsList(qint64 issueId, std::function<void(qint64)> onCount, QWidget *parent = nullptr);

    std::optional<QString> error() const { return m_error; }
    bool isLoading() const { return m_isLoading; }
    bool isPosting() const { return m_isPosting; }
    bool showComments() const { return m_showComments; }
    qint64 total() const { return m_total; }
    const QList<ExamIssueComment> &comments() const { return m_comments; }
    TextEditingController *commentController() const { return m_commentController; }
    QLineEdit *field() const { return m_field; }
    PrimaryButton *moreButton() const { return m_more; }
    // The tile of the comment at that place in the list.
    QWidget *tile(int index) const { return m_tiles.value(index); }

    void fetchComments(bool refreshOnly = false);
    void postComment();
    OverlayRoute *tapComment(int index);

    // The date of a comment as the tiles write it.
    static QString dateText(const QDateTime &createdAtUtc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens or closes the list part: the window's height less 100 while expanded, none while not.
    void setExpanded(bool expanded);
    void buildInput();
    void buildList(bool appendOnly);
    void orderTabs();
    QWidget *makeTile(int index);

    qint64 m_issueId;
    std::function<void(qint64)> m_onCount;
    std::optional<QString> m_error;
    bool m_isLoading = false;
    bool m_isPosting = false;
    bool m_showComments = true;
    qint64 m_total = 0;
    QList<ExamIssueComment> m_comments;
    TextEditingController *m_commentController;

    QVBoxLayout *m_inputLayout;
    QWidget *m_inputBox = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_listArea;
    QWidget *m_listScroll;
    QPointer<QWidget> m_window;
    QVBoxLayout *m_tilesLayout;
    QList<QWidget *> m_tiles;
    QWidget *m_empty = nullptr;
    PrimaryButton *m_more;
};
