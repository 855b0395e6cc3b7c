// The study plan (tab "Занятия") (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"
#include "toolkit/global_key.h"

#include <optional>

class StudyIndexView : public PlaceholderPage
{
    Q_OBJECT
public:
    explicit StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent = nullptr);
    ~StudyIndexView() override;
    void fetch(std::optional<int> categoryId = std::nullopt);
    int fetchCount() const { return m_fetchCount; }

private:
    int m_fetchCount = 0;
    GlobalKey<StudyIndexView> &m_key;
};
