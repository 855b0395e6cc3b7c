// The list of lesson types (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class LibraryLessonsTypesIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit LibraryLessonsTypesIndexView(QWidget *parent = nullptr);

private:
};
