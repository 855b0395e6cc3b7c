// One lesson type with its lessons (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class LibraryLessonTypeView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit LibraryLessonTypeView(const QString &typeId, QWidget *parent = nullptr);
    QString typeId() const { return m_typeId; }

private:
    QString m_typeId;
};
