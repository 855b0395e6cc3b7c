/*
 * Builds the comments button of a question card and opens what it leads to. A tap shows the
 * comments sheet once the question is answered, while a long press shows the help in either state.
 * The label and the colour are worked out in the constructor from its arguments and the current
 * theme. The question id and the change callback are kept so that showComments can hand them to
 * each list it creates.
 */
#include "src/exams/parts/exam_issue_comments_button.h"

#include "src/exams/parts/exam_issue_comments_list.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"

#include <QHBoxLayout>

namespace {
constexpr char32_t kComment = 0xE0B9;
}

ExamIssueCommentsButton::ExamIssueCommentsButton(qint64 id, qint64 count, bool isAnswered,
                                                 std::function<void(qint64)> onChange, QWidget *parent)
    : QWidget(parent), m_id(id), m_count(count), m_isAnswered(isAnswered), m_onChange(std::move(onChange))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Until the question is answered the count is dimmed, yet still readable: the muted text colour.
    const bool dark = Theme::instance()->isDark();
    // The light theme's colour is written as ARGB: alpha 0xDE is 222 of 255, so black at about 87
    // percent.
    const QColor color = !isAnswered ? Theme::instance()->colors().textMuted
                         : dark      ? QColor(Qt::white)
                                     : QColor::fromRgba(0xDE000000);
    PrimaryButtonOptions options;
    // A count of 5 gives the title "5"; zero or less gives an empty title and leaves the icon
    // alone.
    options.title = count >= 1 ? QString::number(count) : QString();
    options.titleSize = 13;
    options.titleWeight = 600;
    options.icon = Icons::outlined(kComment);
    options.fill = false;
    options.color = color;
    options.borderColor = QColor(Qt::transparent);
    options.height = 44;
    options.onLongPress = [this] { showHelp(); };
    m_button = new PrimaryButton(
        [this] {
            // The button is not disabled before the answer: the tap does nothing, but the long
            // press still reaches the help.
            if (m_isAnswered)
                showComments();
        },
        options, this);
    m_button->setObjectName(QStringLiteral("examIssueCommentsButton"));
    layout->addWidget(m_button);
}

OverlayRoute *ExamIssueCommentsButton::showHelp()
{
    auto *text = new TextLabel(
        QStringLiteral("Пользователи приложения и портала могут оставлять свои заметки/мнения к вопросам в тестированиях, "
                       "а другие пользователи могут оценивать их комментарии\n\nДоступ к комментариям открывается у "
                       "пользователей после ответа на вопрос в обычном тестировании"),
        fonts::text(15), [] { return Theme::instance()->colors().text; });
    text->setWordWrap(true);
    VeloraDialogOptions options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    return showVeloraDialog(text, this, QStringLiteral("О комментариях"), options);
}

OverlayRoute *ExamIssueCommentsButton::showComments()
{
    qInfo().noquote() << QStringLiteral("show comments");
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.scrollControlled = true;
    return showAppBottomSheet(this, new ExamIssueCommentsList(m_id, m_onChange), options);
}
