#include "src/school/school_view.h"

SchoolView::SchoolView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Моя автошкола"), parent)
{}
