#include "src/library/signs/pdd_signs_and_marks_index_view.h"

PddSignsAndMarksIndexView::PddSignsAndMarksIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Знаки и разметка"), parent)
{}
