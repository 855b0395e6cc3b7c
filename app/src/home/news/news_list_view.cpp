#include "src/home/news/news_list_view.h"

NewsListView::NewsListView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Новости"), parent)
{}
