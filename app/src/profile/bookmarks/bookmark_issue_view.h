// One bookmarked question (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class BookmarkIssueView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit BookmarkIssueView(const QString &issueId, QWidget *parent = nullptr);
    QString issueId() const { return m_issueId; }

private:
    QString m_issueId;
};
