#include "src/testings/testings_index_view.h"

TestingsIndexView::TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Тесты"), parent), m_key(key)
{
    m_key.attach(this);
}

TestingsIndexView::~TestingsIndexView() { m_key.detach(this); }

void TestingsIndexView::fetch(std::optional<int> categoryId)
{
    Q_UNUSED(categoryId);
    ++m_fetchCount;
}
