// The library hub (tab "Теория") (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

class LibraryIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit LibraryIndexView(QWidget *parent = nullptr);

private:
};
