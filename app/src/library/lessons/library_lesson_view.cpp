#include "src/library/lessons/library_lesson_view.h"

LibraryLessonView::LibraryLessonView(const QString &typeId, const QString &lessonId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Занятие"), parent), m_typeId(typeId), m_lessonId(lessonId)
{}
