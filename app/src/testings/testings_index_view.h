// The test catalogue (tab "Тесты") (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

#include <optional>

class TestingsIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit TestingsIndexView(GlobalKey<TestingsIndexView> &key, QWidget *parent = nullptr);
    ~TestingsIndexView() override;
    void fetch(std::optional<int> categoryId = std::nullopt);
    int fetchCount() const { return m_fetchCount; }

private:
    int m_fetchCount = 0;
    GlobalKey<TestingsIndexView> &m_key;
};
