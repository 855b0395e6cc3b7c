#include "src/study/study_index_view.h"

StudyIndexView::StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Занятия"), parent), m_key(key)
{
    m_key.attach(this);
}

StudyIndexView::~StudyIndexView() { m_key.detach(this); }

void StudyIndexView::fetch(std::optional<int> categoryId)
{
    Q_UNUSED(categoryId);
    ++m_fetchCount;
}
