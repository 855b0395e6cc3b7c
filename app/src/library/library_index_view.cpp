#include "src/library/library_index_view.h"

LibraryIndexView::LibraryIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Теория"), parent)
{}
