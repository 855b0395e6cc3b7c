#include "src/messages/messages_search_view.h"

MessagesSearchView::MessagesSearchView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Поиск"), parent)
{}
