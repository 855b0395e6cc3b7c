#include "src/study/study_block_index_view.h"

StudyBlockIndexView::StudyBlockIndexView(int categoryId, int block, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Блок занятий"), parent), m_categoryId(categoryId), m_block(block)
{}
