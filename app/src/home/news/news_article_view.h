// One news article (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class NewsArticleView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit NewsArticleView(int articleId, QWidget *parent = nullptr);
    int articleId() const { return m_articleId; }

private:
    int m_articleId;
};
