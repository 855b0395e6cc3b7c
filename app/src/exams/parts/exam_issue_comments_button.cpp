#include "src/exams/parts/exam_issue_comments_button.h"

#include "src/shared/primary_button.h"
#include "src/shared/theme.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t kComment = 0xE0B9;
}

ExamIssueCommentsButton::ExamIssueCommentsButton(qint64 id, qint64 count, bool isAnswered, std::function<void()> onChange,
                                                 QWidget *parent)
    : QWidget(parent), m_id(id), m_count(count), m_isAnswered(isAnswered), m_onChange(std::move(onChange))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PrimaryButtonOptions options;
    options.title = count >= 1 ? QString::number(count) : QString();
    options.icon = Icons::outlined(kComment);
    options.fill = false;
    options.color = Theme::instance()->colors().text;
    options.borderColor = QColor(Qt::transparent);
    options.height = 44;
    m_button = new PrimaryButton([] {}, options, this);
    m_button->setObjectName(QStringLiteral("examIssueCommentsButton"));
    layout->addWidget(m_button);
}
