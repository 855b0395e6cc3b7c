/*
 * Shows a question's comments page by page, posts new ones and opens the rating or deletion sheet
 * for the one tapped. m_comments holds the data: buildList turns it into tiles, and buildInput
 * replaces the block above them, which shows placeholders, the input field or an error. Both
 * builders read the loading, posting and error state, so that state has to be set before they are
 * called. Posting and deleting change m_comments at once and then fetch the shown range again, so
 * the server's answer replaces the local edit. The draft lives in m_commentController, because the
 * field itself is thrown away on each rebuild.
 */
#include "src/exams/parts/exam_issue_comments_list.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/exams/parts/exam_issue_comment_modals.h"
#include "src/profile/classes/profile.h"
#include "src/shared/avatar.h"
#include "src/shared/bottom_sheet_title.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/primary_button.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/window_resize_watch.h"
#include "src/shared/tap_area.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/clock.h"
#include "toolkit/overlay.h"
#include "toolkit/text_controller.h"
#include "toolkit/timer_source.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char32_t kSend = 0xE163;
constexpr char32_t kPlace = 0xE55F;
constexpr char32_t kThumbUp = 0xE8DC;
constexpr char32_t kThumbDown = 0xE8DB;
constexpr char32_t kUp = 0xE5D8;
constexpr char32_t kDown = 0xE5DB;
constexpr char32_t kNeutral = 0xE15B;
constexpr char32_t kStar = 0xE838;

// A tappable comment row.
class CommentTile : public QWidget
{
public:
    // May be empty; the mouse and the keyboard path both check it before calling.
    std::function<void()> onTap;

    CommentTile()
    {
        m_keys = new KeyboardTap(this, [this] {
            if (onTap)
                onTap();
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release is delivered here even when the pointer has left the tile, so the check lets
        // a user cancel a tap by dragging off it.
        if (rect().contains(event->position().toPoint()) && onTap)
            onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_keys->paintStates(p, KeyboardTap::ringShape(this, 8));
    }

private:
    KeyboardTap *m_keys;
};

// The list part: asks for its height, and yields what the title and the input need where the
// window is too low for both.
class ListScroll : public QScrollArea
{
public:
    void setPreferredHeight(int height)
    {
        m_preferred = height;
        // The layout caches size hints; without this call the new height would not be picked up.
        updateGeometry();
    }
    QSize sizeHint() const override { return QSize(QScrollArea::sizeHint().width(), m_preferred); }
    // A minimum height of 0 is what lets the layout squeeze the list below its preferred height.
    QSize minimumSizeHint() const override { return QSize(QScrollArea::minimumSizeHint().width(), 0); }

private:
    int m_preferred = 0;
};

// Loading a page and posting a comment use this same path.
QString commentsPath(qint64 issueId) { return servicePath({endpoint::issues, issueId, "comments"}); }

} // namespace

ExamIssueCommentsList::ExamIssueCommentsList(qint64 issueId, std::function<void(qint64)> onCount, QWidget *parent)
    : QWidget(parent), m_issueId(issueId), m_onCount(std::move(onCount)), m_commentController(new TextEditingController(this))
{
    setObjectName(QStringLiteral("examIssueCommentsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BottomSheetTitle(QStringLiteral("Комментарии")));
    column->addWidget(new Divider);
    // This layout reserves the place between the title and the list, so buildInput can swap its
    // box without touching the rest of the column.
    m_inputLayout = new QVBoxLayout;
    m_inputLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_inputLayout);

    m_listArea = new QWidget;
    auto *listColumn = new QVBoxLayout(m_listArea);
    listColumn->setContentsMargins(0, 0, 0, 10);
    listColumn->setSpacing(0);
    m_tilesLayout = new QVBoxLayout;
    m_tilesLayout->setSpacing(0);
    listColumn->addLayout(m_tilesLayout);
    PrimaryButtonOptions more;
    more.title = QStringLiteral("Еще комментарии");
    more.height = 48;
    m_more = new PrimaryButton([this] { fetchComments(); }, more);
    m_more->setObjectName(QStringLiteral("examCommentsMore"));
    m_more->hide();
    auto *moreBox = new QHBoxLayout;
    moreBox->setContentsMargins(20, 10, 20, 0);
    moreBox->addWidget(m_more);
    listColumn->addLayout(moreBox);
    auto *scroll = new ListScroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_listArea);
    scroll->setObjectName(QStringLiteral("examCommentsScroll"));
    column->addWidget(scroll);
    m_listScroll = scroll;
    // Applying the current state again recalculates the height for the new window size without
    // opening or closing the list. Until this has run, m_window is null and setExpanded changes
    // visibility alone.
    new WindowResizeWatch(this, [this] {
        m_window = window();
        setExpanded(m_showComments);
    });
    // Must come after m_listScroll and m_more are created, since buildInput reaches both through
    // setExpanded and orderTabs. The fetch that follows marks the list as loading and, as it is
    // still empty, replaces this first box with placeholders.
    buildInput();
    fetchComments();
}

QString ExamIssueCommentsList::dateText(const QDateTime &createdAtUtc)
{
    // Conversion comes before the year is compared: 31 December 22:00 UTC is already 1 January at
    // UTC+3 and counts as the new year. A date in the current year shows the day and month name,
    // another year the full form, such as 2023.03.05.
    const QDateTime local = createdAtUtc.toLocalTime();
    if (local.date().year() == Clock::now().date().year())
        return ru_date::format(local, QStringLiteral("d MMMM"));
    return ru_date::format(local, QStringLiteral("yyyy.MM.dd"));
}

void ExamIssueCommentsList::buildInput()
{
    // On the first build the stored open or closed state is kept. On a later one the list is
    // opened at the end, even if focus in the old field had closed it.
    const bool replaced = m_inputBox;
    if (m_inputBox) {
        // The field that goes takes the focus with it: the list opens as on any loss of focus.
        if (m_field)
            m_field->removeEventFilter(this);
        m_inputLayout->removeWidget(m_inputBox);
        // Deletion is deferred because this can run inside a signal of the box's own children:
        // Enter or the send button calls postComment, which rebuilds the input. Deleting at once
        // would destroy the sender while it is still emitting.
        m_inputBox->deleteLater();
    }
    m_field = nullptr;
    m_inputBox = new QWidget;
    auto *box = new QVBoxLayout(m_inputBox);
    box->setContentsMargins(20, 10, 20, 10);
    box->setSpacing(8);
    const bool dark = Theme::instance()->isDark();
    // Placeholders appear while there is nothing to show yet. Loading a further page leaves the
    // field in place, and a user who is not logged in gets no field.
    if (m_isLoading && m_comments.isEmpty()) {
        box->addWidget(new TextShimmerPlaceholder(dark, 44, 0));
        box->addWidget(new Divider);
        for (int i = 0; i < 3; ++i) {
            auto *row = new QHBoxLayout;
            row->addWidget(new TextShimmerPlaceholder(dark, 44, 44), 0, Qt::AlignTop);
            row->addWidget(new TextShimmerPlaceholder(dark, 70, 0), 1);
            box->addLayout(row);
            box->addWidget(new Divider);
        }
    } else if (isLoggedIn()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        m_field = new QLineEdit;
        m_field->setObjectName(QStringLiteral("examCommentField"));
        m_field->setPlaceholderText(QStringLiteral("Введите ваш комментарий"));
        m_field->setMaxLength(100);
        m_field->setFixedHeight(48);
        m_field->setFont(fonts::text(15));
        m_field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid rgba(128,128,128,120); border-radius: 12px; padding: 0 12px; }"));
        // The draft is restored before textChanged is connected, so filling the field does not
        // write back to the controller. The link runs one way, from field to controller: a change
        // made to the controller shows at the next rebuild.
        m_field->setText(m_commentController->text());
        m_field->setEnabled(!m_isPosting);
        connect(m_field, &QLineEdit::textChanged, m_commentController, &TextEditingController::setText);
        connect(m_field, &QLineEdit::returnPressed, this, [this] { postComment(); });
        m_field->installEventFilter(this);
        new FocusRing(m_field, 12);
        row->addWidget(m_field, 1);
        PrimaryButtonOptions send;
        send.icon = Icons::rounded(kSend);
        send.width = 48;
        send.height = 48;
        send.isLoading = m_isPosting;
        send.isEnabled = !m_isPosting;
        auto *sendButton = new PrimaryButton([this] { postComment(); }, send);
        sendButton->setObjectName(QStringLiteral("examCommentSend"));
        row->addWidget(sendButton);
        box->addLayout(row);
    }
    if (m_error) {
        auto *error = new ErrorContainer(*m_error);
        error->setObjectName(QStringLiteral("examCommentError"));
        box->addWidget(error);
    }
    m_inputLayout->addWidget(m_inputBox);
    setExpanded(replaced || m_showComments);
    orderTabs();
}

// Run after each rebuild of the input or the tiles, because new widgets are otherwise placed in
// the tab chain by creation rather than by position.
void ExamIssueCommentsList::orderTabs()
{
    // The input stands above the list but is built again after it: Tab follows what shows.
    QList<QWidget *> chain;
    if (m_inputBox)
        for (QWidget *w : m_inputBox->findChildren<QWidget *>())
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w;
    chain << m_tiles << m_more;
    // Neighbours are linked in pairs: a chain of A, B, C gives the calls (A, B) and (B, C).
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

bool ExamIssueCommentsList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        QPointer<ExamIssueCommentsList> self(this);
        // Closing the list is delayed and focus is checked again, so a field that was left in the
        // meantime does not close it. The callback reads m_field afresh because a rebuild may have
        // replaced or removed the field while it waited.
        TimerSource::callLater(300, this, [self] {
            if (self && self->m_field && self->m_field->hasFocus())
                self->setExpanded(false);
        });
    } else if (watched == m_field && event->type() == QEvent::FocusOut) {
        setExpanded(true);
    }
    // The event is observed, not consumed, so the field still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void ExamIssueCommentsList::setExpanded(bool expanded)
{
    m_showComments = expanded;
    m_listScroll->setVisible(expanded);
    // A window 800 high gives 700, and one 60 high gives 0 instead of a negative height. The cast
    // holds because the constructor stores a ListScroll in m_listScroll, which is declared as a
    // plain QWidget since that type is local to this source.
    if (expanded && m_window)
        static_cast<ListScroll *>(m_listScroll)->setPreferredHeight(qMax(0, m_window->height() - 100));
}

QWidget *ExamIssueCommentsList::makeTile(int index)
{
    const ExamIssueComment &c = m_comments.at(index);
    auto *tile = new CommentTile;
    tile->setCursor(Qt::PointingHandCursor);
    tile->setObjectName(QStringLiteral("examComment%1").arg(c.id));
    // The tap finds its comment by id, not by the index the tile was built with, since inserting
    // or removing a comment shifts the indexes. If the id is no longer in the list, the tap does
    // nothing. The id is copied because c refers into m_comments, which may change later.
    const qint64 id = c.id;
    tile->onTap = [this, id] {
        for (int i = 0; i < m_comments.size(); ++i)
            if (m_comments.at(i).id == id) {
                tapComment(i);
                return;
            }
    };
    auto *outer = new QVBoxLayout(tile);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    row->addWidget(new Avatar(c.user.image, 44, 8), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    const auto text = [] { return Theme::instance()->colors().text; };
    const auto muted = [] { return Theme::instance()->colors().textMuted; };
    auto *head = new QHBoxLayout;
    auto *name = new TextLabel(c.user.name, fonts::text(13), muted);
    // Names, cities and comment bodies are set as plain text, so markup inside them is shown as
    // typed instead of being rendered.
    name->setTextFormat(Qt::PlainText);
    head->addWidget(name, 1);
    if (!c.user.city.isEmpty()) {
        head->addWidget(new IconView(Icons::outlined(kPlace), 14, muted));
        auto *city = new TextLabel(c.user.city, fonts::text(12, 400, true), muted);
        city->setTextFormat(Qt::PlainText);
        head->addWidget(city);
    }
    texts->addLayout(head);
    auto *body = new TextLabel(c.comment, fonts::text(16), text);
    body->setObjectName(QStringLiteral("examCommentText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    texts->addWidget(body);
    auto *meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addStretch();
    auto *date = new TextLabel(dateText(c.createdAt), fonts::text(12), muted);
    date->setObjectName(QStringLiteral("examCommentDate"));
    meta->addWidget(date);
    // One mark at most is drawn; if both flags were set, the like would win.
    if (c.isLiked) {
        auto *mark = new IconView(Icons::rounded(kThumbUp), 16, [] { return QColor::fromRgba(0xFF4CAF50); });
        mark->setFill(true);
        mark->setObjectName(QStringLiteral("examCommentLiked"));
        meta->addWidget(mark);
    } else if (c.isDisliked) {
        auto *mark = new IconView(Icons::rounded(kThumbDown), 16, [] { return QColor::fromRgba(0xFFFF5252); });
        mark->setFill(true);
        mark->setObjectName(QStringLiteral("examCommentDisliked"));
        meta->addWidget(mark);
    }
    // With 2 likes and 5 dislikes the score is -3: red with the down icon. A score of 0 leaves
    // scoreColor invalid, which makes scoreFn ask the theme for its muted colour at each call
    // instead of fixing one now.
    const qint64 score = c.likes - c.dislikes;
    const QColor scoreColor = score < 0 ? QColor::fromRgba(0xFFFF5252) : score > 0 ? QColor::fromRgba(0xFF4CAF50) : QColor();
    const auto scoreFn = [scoreColor] { return scoreColor.isValid() ? scoreColor : Theme::instance()->colors().textMuted; };
    meta->addWidget(new IconView(Icons::rounded(score < 0 ? kDown : score > 0 ? kUp : kNeutral), 16, scoreFn));
    auto *scoreText = new TextLabel(QString::number(score), fonts::text(13, 600), [scoreFn] { return Theme::textColor(scoreFn()); });
    scoreText->setObjectName(QStringLiteral("examCommentScore"));
    meta->addWidget(scoreText);
    if (c.isHighlight)
        meta->addWidget(new IconView(Icons::rounded(kStar), 16, [] { return QColor::fromRgba(0xFFFFA726); }));
    texts->addLayout(meta);
    row->addLayout(texts, 1);
    outer->addLayout(row);
    outer->addWidget(new Divider);
    return tile;
}

// With appendOnly, tiles are made from m_tiles.size() onwards: 20 tiles and 30 comments build
// indexes 20 to 29. That is right only when the first 20 comments are unchanged; an insertion,
// removal or edit among them needs a full rebuild with false.
void ExamIssueCommentsList::buildList(bool appendOnly)
{
    if (!appendOnly) {
        for (QWidget *tile : std::as_const(m_tiles)) {
            m_tilesLayout->removeWidget(tile);
            tile->deleteLater();
        }
        m_tiles.clear();
    }
    // A next page appends its tiles; the ones shown stay.
    for (int i = int(m_tiles.size()); i < m_comments.size(); ++i) {
        QWidget *tile = makeTile(i);
        m_tiles << tile;
        m_tilesLayout->addWidget(tile);
    }
    // The notice is removed and made anew on each call, so it goes away as soon as there is a
    // comment. It is not shown while loading, when an empty list does not yet mean there are no
    // comments.
    if (m_empty) {
        m_empty->deleteLater();
        m_empty = nullptr;
    }
    if (m_comments.isEmpty() && !m_isLoading) {
        m_empty = new EmptyFolder(QStringLiteral("Пока нет комментариев"), QStringLiteral("Оставьте ваше мнение о вопросе первым!"));
        m_empty->setObjectName(QStringLiteral("examCommentsEmpty"));
        m_tilesLayout->addWidget(m_empty);
    }
    // With 20 comments loaded of a total of 45 the button stays; it goes once the loaded count
    // reaches the total.
    m_more->setVisible(m_comments.size() < m_total);
    m_more->setIsLoading(m_isLoading);
    orderTabs();
}

// The first load sends no paging parameter. With 20 comments shown, the next page is asked for
// with offset=20 and appended, while a refresh asks for limit=20 and replaces the whole list.
void ExamIssueCommentsList::fetchComments(bool refreshOnly)
{
    m_isLoading = true;
    m_more->setIsLoading(true);
    // With nothing to show yet, this puts the placeholders up; m_isLoading has to be set already
    // for buildInput to choose them.
    if (m_comments.isEmpty())
        buildInput();
    http::Query query;
    const qint64 shown = m_comments.size();
    if (refreshOnly)
        query.append({QStringLiteral("limit"), QString::number(shown)});
    else if (shown > 0)
        query.append({QStringLiteral("offset"), QString::number(shown)});
    DioClient::get(this)
        ->get(serviceUrl(commentsPath(m_issueId)), query)
        ->then(
            this,
            [this, refreshOnly](const http::Response &response) {
                const QJsonObject answer = response.object();
                QList<ExamIssueComment> page;
                // If this value is not an array, the page stays empty.
                const QJsonValue list = answer.value(QStringLiteral("comments"));
                if (list.isArray())
                    page = jsonkit::recordList<ExamIssueComment>(list.toArray(), QStringLiteral("comments"));
                const bool wasEmpty = m_comments.isEmpty();
                if (refreshOnly)
                    m_comments = page;
                else
                    m_comments << page;
                // An answer without a usable total keeps the previous one.
                m_total = jsonkit::intOr(answer, QStringLiteral("total"), m_total);
                if (m_onCount)
                    m_onCount(m_total);
                // Cleared before buildList, which uses it for the empty notice and the button's
                // loading state. It also tells the finally step that the success path has done its
                // work.
                m_isLoading = false;
                buildList(!refreshOnly);
                // Rebuilding is needed to take the placeholders away or after a refresh. An
                // ordinary next page skips it, so the field keeps its focus and cursor.
                if (wasEmpty || refreshOnly)
                    buildInput();
            },
            [this](const ServiceError &error) {
                // A failed load says why under the input; the list keeps what it had.
                m_error = ::errorText(error, ErrorVariant::CommentPost);
                // buildInput adds an error box whenever m_error holds a value, even an empty one,
                // so an empty text is turned into no error.
                if (m_error->isEmpty())
                    m_error.reset();
            })
        ->finally(this, [this] {
            // Still loading at this point means the success handler did not get as far as clearing
            // the flag. The tiles are kept, and the input is rebuilt to remove placeholders and
            // show the error.
            if (!m_isLoading)
                return;
            m_isLoading = false;
            buildList(true);
            buildInput();
        });
}

void ExamIssueCommentsList::postComment()
{
    // Enter, the send button and outside callers all arrive here, so a second call during a
    // running post is dropped.
    if (m_isPosting)
        return;
    m_error.reset();
    // Set before buildInput, which then creates the field disabled and the send button in its
    // loading state.
    m_isPosting = true;
    buildInput();
    DioClient::get(this)
        ->post(serviceUrl(commentsPath(m_issueId)), QJsonObject{{QStringLiteral("comment"), m_commentController->text()}})
        ->then(
            this,
            [this](const http::Response &response) {
                const ExamIssueComment comment =
                    ExamIssueComment::fromJson(jsonkit::requireObject(response.object(), QStringLiteral("comment")));
                m_comments.prepend(comment);
                // Cleared on success alone, so a failed post keeps the draft. The visible field
                // empties when the finally step rebuilds it from the controller.
                m_commentController->clear();
                // A full rebuild is needed because the new comment is first: append mode with 20
                // tiles and 21 comments would build index 20, the old last comment, a second time.
                // The refresh then asks for limit=21 and brings the new total.
                buildList(false);
                fetchComments(true);
            },
            [this](const ServiceError &error) {
                m_error = ::errorText(error, ErrorVariant::CommentPost);
                // Unlike a failed load, a failed post with no text of its own gets the general
                // message, so the user sees that nothing was sent.
                if (m_error->isEmpty())
                    m_error = error_texts::unknown;
            })
        ->finally(this, [this] {
            m_isPosting = false;
            buildInput();
        });
}

// Returns the route of the sheet or login alert it opened, or null for an index outside the list.
OverlayRoute *ExamIssueCommentsList::tapComment(int index)
{
    if (index < 0 || index >= m_comments.size())
        return nullptr;
    if (!isLoggedIn())
        return showLoginAlert(this);
    const ExamIssueComment comment = m_comments.at(index);
    // A stored profile that does not read is nobody's: the comment is rated, not deleted.
    const std::optional<Profile> profile = profile_fetch::storedOrNone();
    BottomSheetOptions options;
    options.scrollControlled = true;
    // The sheet's callbacks can run after this list or the route is gone; these guarded pointers
    // turn null then, and each is checked before use.
    QPointer<ExamIssueCommentsList> self(this);
    if (profile && profile->id == comment.user.id) {
        auto *modal = new ExamIssueCommentDeleteModal(m_issueId, comment.id, {});
        OverlayRoute *route = showAppBottomSheet(this, modal, options);
        QPointer<OverlayRoute> routeGuard = route;
        // Installed after the sheet is shown because it needs the route. It closes the sheet even
        // if the list no longer exists, then removes the comment locally and refreshes: 20
        // comments become 19, and limit=19 is requested.
        modal->setOnDelete([self, routeGuard](qint64 id) {
            if (routeGuard)
                routeGuard->close();
            if (!self)
                return;
            for (int i = 0; i < self->m_comments.size(); ++i)
                if (self->m_comments.at(i).id == id) {
                    self->m_comments.removeAt(i);
                    break;
                }
            self->buildList(false);
            self->fetchComments(true);
        });
        return route;
    }
    auto *modal = new ExamIssueCommentReactModal(m_issueId, comment.id, comment.isLiked, comment.isDisliked, {});
    OverlayRoute *route = showAppBottomSheet(this, modal, options);
    QPointer<OverlayRoute> routeGuard = route;
    const qint64 id = comment.id;
    modal->setOnResult([self, routeGuard, id](bool liked, bool disliked, qint64 likes, qint64 dislikes) {
        if (self) {
            for (ExamIssueComment &c : self->m_comments)
                if (c.id == id) {
                    c.isLiked = liked;
                    c.isDisliked = disliked;
                    c.likes = likes;
                    c.dislikes = dislikes;
                }
            // The number of comments is unchanged, so append mode would create no tile; a full
            // rebuild is what makes the new marks and score visible. The reported values are used
            // as they are, with no new fetch.
            self->buildList(false);
        }
        if (routeGuard)
            routeGuard->close();
    });
    return route;
}
