/*
 * Shows the bookmarked questions as tiles and reloads them on demand. fetch() asks the service,
 * stores the list or the error and requests a rebuild; build() then redraws the body from m_error,
 * m_isLoading and m_bookmarks. A long list goes up in two steps: build() places the first group,
 * and eventFilter() queues addGroups() for the rest once the first tile is painted. Two counters
 * keep late work out: m_fetchCount for answers of older loads, m_generation for groups of older
 * builds.
 */
#include "src/profile/bookmarks/bookmarks_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/shared/clear_layout.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/refresh_page.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kComment = 0xE0B9;
constexpr int kGroupSize = 10;

QColor accent() { return QColor::fromRgba(Theme::instance()->isDark() ? 0xFF319EF4 : 0xFF0098B9); }
} // namespace

BookmarkAnswerLines::BookmarkAnswerLines(const QStringList &lines, bool onPicture, QWidget *parent)
    : QWidget(parent), m_lines(lines), m_onPicture(onPicture)
{
    setFont(fonts::text(13));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Must match the step in paintEvent(), which is the line spacing plus 2: with a spacing of 16
    // and three answers both come to 54. Changing one side alone would clip or pad the last line.
    setFixedHeight(QFontMetrics(font()).lineSpacing() * int(lines.size()) + 2 * int(lines.size()));
    Theme::watch(this);
}

QColor BookmarkAnswerLines::color() const
{
    if (m_onPicture)
        return QColor(255, 255, 255, 138);
    QColor c = Theme::instance()->colors().text;
    c.setAlpha(150);
    return c;
}

void BookmarkAnswerLines::paintEvent(QPaintEvent *)
{
    // One line per answer, cut with an ellipsis: painted here so that hundreds of tiles lay out
    // without a label per line.
    QPainter p(this);
    p.setFont(font());
    p.setPen(color());
    const QFontMetrics fm(font());
    const int step = fm.lineSpacing() + 2;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QRect line(0, i * step, width(), step);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_lines.at(i), Qt::ElideRight, width()));
    }
}

BookmarksView::BookmarksView(QWidget *parent) : QWidget(parent)
{
    const RefreshPage page = makeRefreshPage(this, QStringLiteral("Мои закладки"), 10, [this] { fetch(); });
    m_refreshController = page.refreshController;
    m_scaffold = page.scaffold;
    m_body = page.body;
    m_bodyLayout = page.bodyLayout;
    build();
    fetch();
}

void BookmarksView::fetch()
{
    // With load 1 still running, a second fetch() makes the count 2, so answer 1 no longer matches
    // when it arrives and is dropped. m_bookmarks is not cleared here, so a reload goes on showing
    // the old tiles.
    const int serial = ++m_fetchCount;
    m_error.reset();
    m_isLoading = true;
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::profile, "bookmarks"})))
        ->then(
            this,
            [this, serial](const http::Response &response) {
                if (serial != m_fetchCount)
                    return;
                const QJsonArray list = jsonkit::requireArray(response.object(), QStringLiteral("bookmarks"));
                m_bookmarks = jsonkit::recordList<ExamIssue>(list, QStringLiteral("bookmarks"));
            },
            // A failed load keeps the list that was shown.
            [this, serial](const ServiceError &error) {
                if (serial == m_fetchCount)
                    m_error = ::errorText(error, ErrorVariant::Bookmarks);
            })
        ->finally(this, [this, serial] {
            // An overtaken load must not end the refresh or clear m_isLoading, because the newer
            // one may still be running.
            if (serial != m_fetchCount)
                return;
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
        });
}

// The answers and the comment count share one widget that the button takes as its subtitle. Of
// several pictures the last becomes the background, and having one turns both texts white.
QWidget *BookmarksView::tile(const ExamIssue &issue)
{
    const bool picture = !issue.images.isEmpty();
    auto *lines = new QWidget;
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    QStringList answers;
    for (int i = 0; i < issue.answers.size(); ++i)
        answers << QString::number(i + 1) + QStringLiteral(". ") + issue.answers.at(i).trimmed();
    auto *answerLines = new BookmarkAnswerLines(answers, picture, lines);
    answerLines->setObjectName(QStringLiteral("bookmarkAnswers"));
    column->addWidget(answerLines);
    if (issue.commentsCount > 0) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 6, 0, 0);
        row->setSpacing(6);
        row->addWidget(new IconView(Icons::outlined(kComment), 16, accent, lines));
        auto *count = new TextLabel(declOfNum(issue.commentsCount, {QStringLiteral("комментарий"), QStringLiteral("комментария"),
                                                                     QStringLiteral("комментариев")}),
                                    fonts::text(13, 600),
                                    // On the picture's dark shade the accent would not read.
                                    [picture] { return picture ? QColor(Qt::white) : Theme::textColor(accent()); }, lines);
        count->setObjectName(QStringLiteral("bookmarkComments"));
        row->addWidget(count);
        row->addStretch(1);
        column->addLayout(row);
    }

    PanelButtonMOptions options;
    options.titleMaxLines = 1;
    options.subtitleWidget = lines;
    if (picture)
        options.backgroundImage = issue.images.last();
    options.route = QStringLiteral("/bookmarks/") + urlSegment(issue.id);
    // Back from the question: a removed bookmark disappears.
    options.onRouteBack = [self = QPointer<BookmarksView>(this)] {
        // The pointer turns null when the view is destroyed, so a return that comes later does
        // nothing.
        if (self)
            self->fetch();
    };
    auto *button = new PanelButtonM(issue.title, 1, options);
    button->setObjectName(QStringLiteral("bookmark.%1").arg(issue.id));
    return button;
}

void BookmarksView::addGroups(int first, int count)
{
    // Tiles in groups with layouts of their own: a long list then lays out in steps that keep
    // their results, instead of one column measuring every tile again.
    const int end = std::min<int>(int(m_bookmarks.size()), (first + count) * kGroupSize);
    // Both arguments count groups, not tiles. With 25 bookmarks, addGroups(0, 1) covers tiles 0 to
    // 9; addGroups(1, 25) has its end cut from 260 to 25 and makes a box of ten and a box of five.
    for (int start = first * kGroupSize; start < end; start += kGroupSize) {
        auto *box = new QWidget(m_body);
        auto *group = new QVBoxLayout(box);
        group->setContentsMargins(0, 0, 0, 0);
        group->setSpacing(10);
        for (int i = start; i < std::min<int>(end, start + kGroupSize); ++i)
            group->addWidget(tile(m_bookmarks.at(i)));
        // During build() the stretch is not there yet, so the first box goes at the end. Later the
        // stretch is the last item and the box goes before it: with one box and the stretch, count
        // is 2 and the index 1.
        m_bodyLayout->insertWidget(m_bodyLayout->count() - (m_bodyLayout->count() > 0 && first > 0 ? 1 : 0), box);
    }
}

bool BookmarksView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_restGeneration == m_generation) {
        // Disarmed before queueing, so another paint of the tile cannot add the groups twice.
        watched->removeEventFilter(this);
        m_restGeneration = -1;
        const int generation = m_generation;
        // Queued, so the layout changes after this paint event and not within it. If build() runs
        // in between, the generations differ and nothing is added, as the new build arranges its
        // own groups.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation)
                    addGroups(1, int(m_bookmarks.size()));
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Discards the body and makes it again from the current state. Raising m_generation voids groups
// still queued for the old body.
void BookmarksView::build()
{
    ++m_generation;
    m_restGeneration = -1;
    clearLayout(m_bodyLayout, LayoutRemoval::hideThenDeleteLater);

    if (m_error)
        m_bodyLayout->addWidget(new ErrorContainer(*m_error, false, {}, m_body));

    // The loading sign appears only while there are no tiles; a reload leaves existing ones in
    // view.
    if (m_isLoading && m_bookmarks.isEmpty()) {
        m_bodyLayout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), m_body));
    } else if (m_bookmarks.isEmpty()) {
        auto *empty = new EmptyFolder(QStringLiteral("Пока нет закладок"),
                                      QStringLiteral("Добавляйте отдельные вопросы в закладки с экрана тестирования"),
                                      QMargins(0, 40, 0, 20), m_body);
        empty->setObjectName(QStringLiteral("noBookmarks"));
        m_bodyLayout->addWidget(empty);
    } else {
        // The first group now; the others once it has been painted, so the page shows at once.
        addGroups(0, 1);
        if (m_bookmarks.size() > kGroupSize) {
            m_restGeneration = m_generation;
            // Relies on the stretch not being added yet: the last item is then the box of the
            // first group.
            if (QLayoutItem *item = m_bodyLayout->itemAt(m_bodyLayout->count() - 1); item && item->widget())
                if (auto *first = item->widget()->findChild<PanelButtonM *>())
                    first->installEventFilter(this);
        }
    }
    // Has to come last, since addGroups() takes the final item to be this stretch.
    m_bodyLayout->addStretch(1);
}
