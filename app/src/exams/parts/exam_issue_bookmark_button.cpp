#include "src/exams/parts/exam_issue_bookmark_button.h"

#include "src/shared/primary_button.h"
#include "src/shared/theme.h"

#include <QHBoxLayout>

ExamIssueBookmarkButton::ExamIssueBookmarkButton(qint64 id, bool bookmarked, std::function<void(bool)> onChange,
                                                 QWidget *parent)
    : QWidget(parent), m_id(id), m_bookmarked(bookmarked), m_onChange(std::move(onChange))
{
    setFixedWidth(50);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 0);
    PrimaryButtonOptions options;
    options.icon = Icons::rounded(bookmarked ? kBookmarked : kNotBookmarked);
    options.fill = false;
    options.color = Theme::instance()->colors().text;
    options.borderColor = QColor(Qt::transparent);
    options.width = 44;
    options.height = 44;
    m_button = new PrimaryButton([] {}, options, this);
    m_button->setObjectName(QStringLiteral("examIssueBookmarkButton"));
    layout->addWidget(m_button);
}
