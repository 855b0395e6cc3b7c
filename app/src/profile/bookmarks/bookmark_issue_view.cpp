#include "src/profile/bookmarks/bookmark_issue_view.h"

BookmarkIssueView::BookmarkIssueView(const QString &issueId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Закладка"), parent), m_issueId(issueId)
{}
