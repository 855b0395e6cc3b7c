#include "src/testings/exams_index_view.h"

ExamsIndexView::ExamsIndexView(const QString &kind, const QString &pageTitle, int categoryId, GlobalKey<ExamsIndexView> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Тестирования"), parent), m_kind(kind), m_pageTitle(pageTitle), m_categoryId(categoryId), m_key(key)
{
    m_key.attach(this);
}

ExamsIndexView::~ExamsIndexView() { m_key.detach(this); }

void ExamsIndexView::fetch()
{
    ++m_fetchCount;
}
