/*
 * Shows one bookmarked exam question with its correct answer and comment, and switches its
 * bookmark from the title bar. The constructor builds the page once and then starts the load;
 * later changes set m_issue, m_error or m_isLoading and call rebuild(). Toggles run one at a time,
 * with further taps counted until the running one ends. build() compares a short key of what is
 * shown with the previous one, so that a bookmark change updates the existing card and other
 * changes replace the page's content.
 */
#include "src/profile/bookmarks/bookmark_issue_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/exams/parts/exam_issue_view_v2.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/scroll_page_frame.h"
#include "src/shared/theme.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 700;
}

BookmarkIssueView::BookmarkIssueView(const QString &issueId, QWidget *parent) : QWidget(parent), m_issueId(issueId)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScrollPageFrame(QStringLiteral("Просмотр закладки"), this);
    layout->addWidget(m_frame);
    m_appBar = m_frame->appBar();
    m_appBar->setCenterTitle(false);
    build();
    fetch();
}

void BookmarkIssueView::fetch()
{
    m_isLoading = true;
    m_error.reset();
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::profile, "bookmarks", m_issueId})))
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonValue issue = response.object().value(QStringLiteral("issue"));
                // Throwing before the assignment keeps a question loaded earlier in place when the
                // answer has none.
                if (!issue.isObject())
                    throw ServiceError::other(QStringLiteral("В ответе нет вопроса"));
                m_issue = ExamIssue::fromJson(issue.toObject());
            },
            [this](const ServiceError &error) { m_error = ::errorText(error, ErrorVariant::Bookmarks); })
        ->finally(this, [this] {
            m_isLoading = false;
            rebuild();
        });
}

// Does nothing until a question has loaded. Taps during a running request are counted, not merged,
// because the request carries only the issue id and not the wanted state. Three quick taps send
// one request at once and leave 2 waiting, which then go out one after another.
void BookmarkIssueView::doBookmark()
{
    if (!m_issue)
        return;
    if (m_toggleRunning) {
        ++m_togglesWaiting;
        return;
    }
    sendToggle();
}

void BookmarkIssueView::sendToggle()
{
    m_toggleRunning = true;
    m_isLoading = true;
    rebuild();
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::bookmarkToggle})), {},
               {{QStringLiteral("issue_id"), m_issueId}})
        ->then(
            this,
            [this](const http::Response &response) {
                const QJsonValue bookmarked = response.object().value(QStringLiteral("bookmarked"));
                // The new state is taken from the answer, not from flipping the local one; an
                // answer without a boolean changes nothing and shows no message.
                if (!bookmarked.isBool() || !m_issue)
                    return;
                m_error.reset();
                m_issue->bookmarked = bookmarked.toBool();
                if (m_issue->bookmarked)
                    showSnackbar(this, QColor::fromRgba(0xFF66BB6A), Icons::rounded(kNotBookmarked),
                                 QStringLiteral("Добавлено в закладки"));
                else
                    showSnackbar(this, QColor::fromRgba(0xFF66BB6A), Icons::rounded(kBookmarked),
                                 QStringLiteral("Удалено из закладок"));
            },
            [this](const ServiceError &error) { m_error = ::errorText(error, ErrorVariant::Bookmarks); })
        ->finally(this, [this] {
            // The flag is cleared and the page updated before the next waiting toggle starts,
            // since sendToggle() sets both flags again. A waiting toggle goes out after a failed
            // one too.
            m_toggleRunning = false;
            m_isLoading = false;
            rebuild();
            if (m_togglesWaiting > 0) {
                --m_togglesWaiting;
                sendToggle();
            }
        });
}

void BookmarkIssueView::build()
{
    if (m_issue) {
        const bool bookmarked = m_issue->bookmarked;
        // The button is made on the first build with a question, so the title bar has none while
        // the first load runs; later builds change only its icon and fill.
        if (!m_bookmarkButton) {
            m_bookmarkButton = new IconButton(Icons::rounded(kNotBookmarked), 24,
                                              [] { return Theme::instance()->colors().appBarForeground; },
                                              [this] { doBookmark(); });
            m_bookmarkButton->setObjectName(QStringLiteral("bookmarkToggle"));
            m_appBar->setActions({m_bookmarkButton});
        }
        m_bookmarkButton->setIcon(Icons::rounded(bookmarked ? kBookmarked : kNotBookmarked));
        m_bookmarkButton->setFill(bookmarked);
    }

    ExamIssueViewValues values;
    if (m_issue) {
        values.issue = *m_issue;
        values.showCorrect = true;
        values.isDone = true;
        values.showComment = true;
    }
    // The indicator belongs to the first load only. A toggle also sets m_isLoading, but with a
    // question present this stays false and the card is not replaced.
    const bool showLoading = m_isLoading && !m_issue;
    // Question 42 without an error gives "||42", the first load "|loading|". The bookmark is left
    // out on purpose of the comparison: switching it keeps the key, while a new or cleared error
    // changes it and rebuilds the content.
    const QString shape = m_error.value_or(QString()) + QLatin1Char('|') + (showLoading ? QStringLiteral("loading") : QString())
        + QLatin1Char('|') + (m_issue ? QString::number(m_issue->id) : QString());
    // The same question again (a switched bookmark): the card keeps its pictures.
    if (shape == m_shape && m_card) {
        // Values are passed on only when the question differs, so a rebuild that changed just the
        // loading state does not touch the card.
        if (!(m_card->values().issue == values.issue))
            m_card->setValues(values);
        return;
    }
    m_shape = shape;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(15, 10, 15, 40);
    column->setSpacing(0);
    if (m_error) {
        column->addWidget(new ErrorContainer(*m_error, false, {}, content));
        column->addSpacing(20);
    }
    if (showLoading) {
        column->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), content));
    } else if (m_issue) {
        // No answering here; the card's own bookmark button keeps the title bar in step.
        m_card = new ExamIssueViewV2(values, [](int) {},
                                     [self = QPointer<BookmarkIssueView>(this)](bool value) {
                                         if (!self || !self->m_issue)
                                             return;
                                         self->m_issue->bookmarked = value;
                                         self->rebuild();
                                     },
                                     content);
        column->addWidget(m_card);
    }
    column->addStretch(1);
    // Keep the scroll position across rebuilds of the same question.
    QScrollBar *bar = m_frame->scrollArea()->verticalScrollBar();
    // The position has to be read before setBody() swaps the content and set after it, when the
    // bar belongs to the new content.
    const int scrolled = bar->value();
    m_frame->setBody(content, kColumnWidth);
    bar->setValue(scrolled);
}

// Null until a build has had a question to show, so callers have to check it; the same holds for
// card().
IconButton *BookmarkIssueView::bookmarkButton() const { return m_bookmarkButton.data(); }
ExamIssueViewV2 *BookmarkIssueView::card() const { return m_card.data(); }
