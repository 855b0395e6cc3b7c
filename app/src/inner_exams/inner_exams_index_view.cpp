#include "src/inner_exams/inner_exams_index_view.h"

InnerExamsIndexView::InnerExamsIndexView(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Экзамены и зачеты"), parent)
{}
