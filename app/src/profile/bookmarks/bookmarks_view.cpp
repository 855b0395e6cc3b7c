#include "src/profile/bookmarks/bookmarks_view.h"

BookmarksView::BookmarksView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Мои закладки"), parent)
{}
