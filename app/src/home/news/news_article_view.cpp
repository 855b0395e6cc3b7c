#include "src/home/news/news_article_view.h"

NewsArticleView::NewsArticleView(int articleId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Новость"), parent), m_articleId(articleId)
{}
