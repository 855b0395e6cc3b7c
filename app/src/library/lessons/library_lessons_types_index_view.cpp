#include "src/library/lessons/library_lessons_types_index_view.h"

LibraryLessonsTypesIndexView::LibraryLessonsTypesIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Учебные пособия"), parent)
{}
