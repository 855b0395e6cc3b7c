#include "src/library/lessons/library_lesson_type_view.h"

LibraryLessonTypeView::LibraryLessonTypeView(const QString &typeId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Учебное пособие"), parent), m_typeId(typeId)
{}
