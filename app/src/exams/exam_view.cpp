#include "src/exams/exam_view.h"

ExamView::ExamView(const QString &id, bool trial, bool inner, const std::optional<QString> &categoryId, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Тестирование"), parent), m_id(id), m_trial(trial), m_inner(inner), m_categoryId(categoryId)
{}
