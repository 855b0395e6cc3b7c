/*
 * Two sheets that act on one comment of a question: one rates it, the other deletes it. Each sends
 * a POST to a path built from the question, the comment and an action, and hands a valid reply to
 * its owner's callback; neither changes its own stored data from the reply. A busy flag covers
 * each request, so a sheet runs one at a time, and it is cleared whether the request succeeds or
 * fails. The rating sheet shows its state by rebuilding its rows, the delete sheet by switching
 * its button to loading.
 */
#include "src/exams/parts/exam_issue_comment_modals.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/shared/bottom_sheet_title.h"
#include "src/shared/clear_layout.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kThumbUp = 0xE8DC;
constexpr char32_t kThumbDown = 0xE8DB;

bool jsonkit_isWhole(const QJsonValue &v) { return jsonkit::isInteger(v); }

// Question 7, comment 42 and the action "react" give the parts issues, 7, comments, 42, react in
// that order. The two sheets differ only in the last part.
QString commentPath(qint64 issueId, qint64 commentId, const QString &action)
{
    return servicePath({endpoint::issues, issueId, "comments", commentId, PathPart::fixed(action)});
}

// One rating row: filled in its colour when chosen, else its colour on the sheet.
class ReactRow : public QWidget
{
public:
    // `spinning` and `busy` are separate because a request blocks both rows while only the tapped
    // one shows the spinner. The row has no setters, so a new state needs a new row.
    ReactRow(const QString &text, char32_t icon, QColor color, bool chosen, bool spinning, bool busy,
             std::function<void()> onTap)
        : m_chosen(chosen), m_color(color), m_onTap(std::move(onTap)), m_busy(busy)
    {
        setFixedHeight(56);
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(12);
        // Chosen is tested before busy, since a chosen row is filled with its own colour and needs
        // white on it even during a request. If a disliked comment is being liked, the dislike row
        // stays white on its fill and the like row turns to the disabled colour.
        const QColor fg = chosen ? QColor(Qt::white) : busy ? Theme::instance()->colors().disabled : color;
        if (spinning) {
            row->addWidget(new Spinner(20, 2, [fg] { return fg; }));
        } else {
            auto *iconView = new IconView(Icons::rounded(icon), 22, [fg] { return fg; });
            iconView->setFill(chosen);
            row->addWidget(iconView);
        }
        row->addWidget(new TextLabel(text, fonts::text(16, 500), [fg] { return fg; }), 1);
    }
    bool chosen() const { return m_chosen; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_chosen)
            p.fillRect(rect(), m_color);
        // Painted after the fill, so the divider stays visible on a chosen row too.
        p.fillRect(QRect(0, height() - 1, width(), 1), Theme::instance()->colors().divider);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        // Keep the call last: a rating that starts here rebuilds the rows, this one included, so
        // no member should be used after it.
        if (!m_busy && m_onTap)
            m_onTap();
    }

private:
    bool m_chosen;
    QColor m_color;
    std::function<void()> m_onTap;
    bool m_busy;
};

} // namespace

ExamIssueCommentReactModal::ExamIssueCommentReactModal(qint64 issueId, qint64 commentId, bool isLiked, bool isDisliked,
                                                       Result onResult, QWidget *parent)
    : QWidget(parent), m_issueId(issueId), m_commentId(commentId), m_isLiked(isLiked), m_isDisliked(isDisliked),
      m_onResult(std::move(onResult))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(0);
    column->addWidget(new BottomSheetTitle(QStringLiteral("Оценить комментарий")));
    // The rows have a layout of their own so that build() can clear them and leave the sheet's
    // title in place.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    build();
}

// Replaces both rows with new ones made from the current flags. Call it after every change of
// those flags, as the rows copy them when constructed.
void ExamIssueCommentReactModal::build()
{
    // Without this, each call would add two more rows below the old ones.
    clearLayout(m_rows);
    m_likeRow = new ReactRow(QStringLiteral("Нравится"), kThumbUp, QColor::fromRgba(0xFF4CAF50), m_isLiked, m_isLiking,
                             m_isBusy, [this] { likeComment(); });
    m_likeRow->setObjectName(QStringLiteral("examCommentLike"));
    m_dislikeRow = new ReactRow(QStringLiteral("Не нравится"), kThumbDown, QColor::fromRgba(0xFFFF5252), m_isDisliked,
                                m_isDisliking, m_isBusy, [this] { dislikeComment(); });
    m_dislikeRow->setObjectName(QStringLiteral("examCommentDislike"));
    m_rows->addWidget(m_likeRow);
    m_rows->addWidget(m_dislikeRow);
}

void ExamIssueCommentReactModal::reactComment(bool isLike)
{
    // One flag guards both ratings: while a like is on its way, a dislike is ignored as well.
    if (m_isBusy)
        return;
    // The three flags must be set before build(), which reads them to block both rows and put the
    // spinner on the chosen action. For a like they become busy, liking and not disliking.
    m_isBusy = true;
    m_isLiking = isLike;
    m_isDisliking = !isLike;
    build();
    DioClient::get(this)
        ->post(serviceUrl(commentPath(m_issueId, m_commentId, QStringLiteral("react"))),
               QJsonObject{{QStringLiteral("is_like"), isLike ? 1 : 0}})
        ->then(this,
               [this](const http::Response &response) {
                   const QJsonObject a = response.object();
                   const QJsonValue liked = a.value(QStringLiteral("is_liked")), disliked = a.value(QStringLiteral("is_disliked"));
                   // The types are checked before the conversion because toInteger() gives 0 for a
                   // value that is no number, so a reply without "likes" would otherwise reach the
                   // owner as zero likes.
                   const QJsonValue likes = a.value(QStringLiteral("likes")), dislikes = a.value(QStringLiteral("dislikes"));
                   // An answer missing any of the four changes nothing.
                   if (!liked.isBool() || !disliked.isBool() || !jsonkit_isWhole(likes) || !jsonkit_isWhole(dislikes))
                       return;
                   // The owner gets the new marks and counts together. The sheet's own m_isLiked
                   // and m_isDisliked stay as they were passed in, so the rebuild that follows
                   // draws the earlier choice.
                   if (m_onResult)
                       m_onResult(liked.toBool(), disliked.toBool(), likes.toInteger(), dislikes.toInteger());
               },
               [](const ServiceError &) {})
        ->finally(this, [this] {
            // Also reached after a failure or an incomplete reply: the rows come back without the
            // spinner and take taps again, with no error shown.
            m_isBusy = false;
            m_isLiking = false;
            m_isDisliking = false;
            build();
        });
}

ExamIssueCommentDeleteModal::ExamIssueCommentDeleteModal(qint64 issueId, qint64 commentId,
                                                         std::function<void(qint64)> onDelete, QWidget *parent)
    : QWidget(parent), m_issueId(issueId), m_commentId(commentId), m_onDelete(std::move(onDelete))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(0);
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 10, 10, 10);
    headerRow->addWidget(new TextLabel(QStringLiteral("Управление комментарием"), fonts::text(16, 600),
                                       [] { return Theme::instance()->colors().text; }),
                         1);
    auto *close = new IconButton(Icons::rounded(Icons::close), 24, [] { return Theme::instance()->colors().textMuted; }, {});
    // The route is looked up at the tap; outside an overlay the tap does nothing.
    close->setOnTap([this] {
        if (OverlayRoute *route = OverlayRoute::of(this))
            route->close();
    });
    headerRow->addWidget(close);
    column->addWidget(header);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    column->addWidget(line);
    PrimaryButtonOptions options;
    options.title = QStringLiteral("Удалить комментарий");
    options.color = QColor::fromRgba(0xFFE53935);
    options.height = 48;
    m_button = new PrimaryButton([this] { deleteComment(); }, options);
    m_button->setObjectName(QStringLiteral("examCommentDelete"));
    auto *box = new QHBoxLayout;
    box->setContentsMargins(20, 20, 20, 0);
    box->addWidget(m_button);
    column->addLayout(box);
}

void ExamIssueCommentDeleteModal::deleteComment()
{
    // Stops a second tap from sending the delete again while the first is still running.
    if (m_isLoading)
        return;
    m_isLoading = true;
    m_button->setIsLoading(true);
    DioClient::get(this)
        ->post(serviceUrl(commentPath(m_issueId, m_commentId, QStringLiteral("delete"))))
        ->then(this,
               [this](const http::Response &response) {
                   // A "status" other than "success" is a refusal; an answer without one is done.
                   const QJsonValue status = response.object().value(QStringLiteral("status"));
                   // {} counts as deleted, {"status": "error"} does not. {"status": null} is a
                   // refusal as well, because null is a present value and not undefined.
                   if (!status.isUndefined() && status != QJsonValue(QStringLiteral("success")))
                       return;
                   // The owner gets the comment's id and must drop the comment and close the sheet
                   // itself; nothing here does either.
                   if (m_onDelete)
                       m_onDelete(m_commentId);
               },
               [](const ServiceError &) {})
        ->finally(this, [this] {
            // Makes the button usable again after a refusal or a failed request, so the user can
            // try once more.
            m_isLoading = false;
            m_button->setIsLoading(false);
        });
}
