// One lesson with its cards (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class LibraryLessonView : public PlaceholderPage
{
    Q_OBJECT
public:
    LibraryLessonView(const QString &typeId, const QString &lessonId, QWidget *parent = nullptr);
    QString typeId() const { return m_typeId; }
    QString lessonId() const { return m_lessonId; }

private:
    QString m_typeId;
    QString m_lessonId;
};
