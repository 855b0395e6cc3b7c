// The exam and test runner (placeholder until its screen is built).
#pragma once

#include "src/shared/placeholder_page.h"

#include <optional>

class ExamView : public PlaceholderPage
{
    Q_OBJECT
public:
    ExamView(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId, QWidget *parent = nullptr);
    QString id() const { return m_id; }
    bool trial() const { return m_trial; }
    bool inner() const { return m_inner; }
    std::optional<QString> categoryId() const { return m_categoryId; }

private:
    QString m_id;
    bool m_trial;
    bool m_inner;
    std::optional<QString> m_categoryId;
};
