// The two sheets a tap on a comment opens: rating another user's comment, deleting one's own.
#pragma once

#include <QWidget>
#include <functional>

// Two sheets that each act on one comment, identified by the question id and the comment id, and
// pass the outcome to a callback. The rating sheet reports both flags and both totals, so its
// caller can update a comment without loading it again; the deletion sheet reports an id. Either
// callback can be replaced after construction, which lets a caller open the sheet first and then
// install a callback that closes the route it got back.
class PrimaryButton;
class QVBoxLayout;

class ExamIssueCommentReactModal : public QWidget
{
    Q_OBJECT
public:
    using Result = std::function<void(bool isLiked, bool isDisliked, qint64 likes, qint64 dislikes)>;
    ExamIssueCommentReactModal(qint64 issueId, qint64 commentId, bool isLiked, bool isDisliked, Result onResult,
                               QWidget *parent = nullptr);
    void setOnResult(Result onResult) { m_onResult = std::move(onResult); }

    bool isBusy() const { return m_isBusy; }
    bool isLiking() const { return m_isLiking; }
    bool isDisliking() const { return m_isDisliking; }
    QWidget *likeRow() const { return m_likeRow; }
    QWidget *dislikeRow() const { return m_dislikeRow; }

    // Both shortcuts end in reactComment, where true stands for a like and false for a dislike.
    void likeComment() { reactComment(true); }
    void dislikeComment() { reactComment(false); }
    void reactComment(bool isLike);

private:
    void build();

    qint64 m_issueId;
    qint64 m_commentId;
    bool m_isLiked;
    bool m_isDisliked;
    Result m_onResult;
    bool m_isBusy = false;
    bool m_isLiking = false;
    bool m_isDisliking = false;
    QVBoxLayout *m_rows;
    QWidget *m_likeRow = nullptr;
    QWidget *m_dislikeRow = nullptr;
};

class ExamIssueCommentDeleteModal : public QWidget
{
    Q_OBJECT
public:
    ExamIssueCommentDeleteModal(qint64 issueId, qint64 commentId, std::function<void(qint64)> onDelete,
                                QWidget *parent = nullptr);
    void setOnDelete(std::function<void(qint64)> onDelete) { m_onDelete = std::move(onDelete); }
    bool isLoading() const { return m_isLoading; }
    PrimaryButton *deleteButton() const { return m_button; }
    void deleteComment();

private:
    qint64 m_issueId;
    qint64 m_commentId;
    std::function<void(qint64)> m_onDelete;
    bool m_isLoading = false;
    PrimaryButton *m_button;
};
