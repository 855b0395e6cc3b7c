/*
 * Fetches the list of lesson videos and lays it out as a grid that can be filtered and lengthened.
 * User actions and request callbacks change only the fields and then ask for a coalesced rebuild;
 * build() clears the body and makes it again from m_videos, m_errorText, m_loading,
 * m_onlyUnwatched and m_shownCount. A window resize is the exception: it changes the columns of
 * the existing grid directly. The records are shared with the tiles, so a watched flag set there
 * is seen by the filter at the next rebuild.
 */
#include "src/videos/videos_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/store_keys.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/guest_notify.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/refresh_page.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/window_resize_watch.h"
#include "src/videos/guest_watched_list.h"
#include "src/videos/video_block_view.h"
#include "toolkit/key_value_store.h"
#include "toolkit/refresh_scroll_area.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace videos_index {

constexpr int kGap = 20;

// Tiles in rows of one or two, each three times as wide as high, 20 apart; never scrolls.
class TileGrid : public QWidget
{
public:
    explicit TileGrid(QWidget *parent) : QWidget(parent)
    {
        // Both this flag and hasHeightForWidth() tell the parent layout that the height depends on
        // the width.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Columns must be at least 1, since they are a divisor. The tiles are placed at once because a
    // new column count need not change the grid's own size, and then no resize event would come.
    void setColumns(int columns)
    {
        if (m_columns == columns)
            return;
        m_columns = columns;
        updateGeometry();
        place();
    }
    void addTile(QWidget *tile)
    {
        tile->setParent(this);
        m_tiles.append(tile);
        // A child added to a parent that is already visible stays hidden until it is shown.
        tile->show();
        updateGeometry();
        place();
    }
    QList<QWidget *> tiles() const { return m_tiles; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Rows are rounded up: 5 tiles in 2 columns give (5 + 1) / 2 = 3. At width 820 a tile is
        // 400 wide, so the height is 3 * 400 / 3 + 2 * 20 = 440. Multiplying before dividing keeps
        // the result no smaller than the rows that place() rounds down one by one. No tiles give 0
        // rather than a negative gap.
        const int rows = (int(m_tiles.size()) + m_columns - 1) / m_columns;
        return rows == 0 ? 0 : rows * tileWidth(width) / 3 + (rows - 1) * kGap;
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    int tileWidth(int width) const { return (width - (m_columns - 1) * kGap) / m_columns; }
    void place()
    {
        const int w = tileWidth(width());
        const int h = w / 3;
        // Fills row by row: with 2 columns and w = 400, tile 3 goes to column 1 of row 1, at x =
        // 420 and y = 153.
        for (int i = 0; i < m_tiles.size(); ++i)
            m_tiles[i]->setGeometry((i % m_columns) * (w + kGap), (i / m_columns) * (h + kGap), w, h);
    }

    int m_columns = 1;
    QList<QWidget *> m_tiles;
};

QWidget *gap(int height, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setFixedHeight(height);
    return w;
}

} // namespace videos_index

using videos_index::gap;
using videos_index::kGap;

VideosIndexView::VideosIndexView(QWidget *parent) : QWidget(parent)
{
    m_guestStorage = &KeyValueStore::get(store_keys::guestStore);
    const RefreshPage page = makeRefreshPage(this, QStringLiteral("Видеоуроки"), 0, [this] { fetch(); });
    m_refreshController = page.refreshController;
    m_scaffold = page.scaffold;
    m_body = page.body;
    m_bodyLayout = page.bodyLayout;
    // The grid pointer is null while no tiles are built; the next build() then reads the column
    // count itself.
    new WindowResizeWatch(this, [this] {
        if (m_grid)
            m_grid->setColumns(columns());
    });

    build();
    fetch();
}

VideosIndexView::~VideosIndexView() = default;

void VideosIndexView::fetch()
{
    // The old videos stay, so a refresh keeps the tiles on screen; build() shows the spinner only
    // when the list is empty.
    m_errorText.reset();
    m_loading = true;
    rebuild();

    http::Query query;
    // A signed-in user sends an empty "watched" parameter, a guest sends the locally stored list,
    // and a guest with nothing stored sends no parameter.
    if (isLoggedIn()) {
        query.append({QStringLiteral("watched"), QString()});
    } else {
        const QJsonValue stored = m_guestStorage->read(store_keys::watchedVideos);
        if (stored.isString())
            query.append({QStringLiteral("watched"), stored.toString()});
    }
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::videos})), query)
        ->then(
            this,
            [this](const http::Response &r) {
                const QJsonValue list = r.object().value(QStringLiteral("videos"));
                if (!list.isArray())
                    throw ServiceError::other(QStringLiteral("the answer has no list of videos"));
                // The list is filled aside and assigned at the end, so a bad answer leaves the
                // earlier videos in place.
                QList<std::shared_ptr<OsvVideo>> videos;
                for (const QJsonValue &v : list.toArray())
                    videos.append(std::make_shared<OsvVideo>(OsvVideo::fromJson(v.toObject())));
                m_videos = videos;
            },
            [this](const ServiceError &e) { m_errorText = ::errorText(e, ErrorVariant::Videos); })
        ->finally(this, [this] {
            // Runs after success and failure alike, so a pull to refresh ends in both cases.
            m_refreshController->refreshCompleted();
            m_loading = false;
            rebuild();
        });
}

void VideosIndexView::rebuild()
{
    m_rebuild.request();
}

int VideosIndexView::columns() const
{
    // The top-level window is measured, not this page: 499 pixels give one column, 500 give two.
    const QWidget *w = window();
    return w && w->width() >= 500 ? 2 : 1;
}

void VideosIndexView::selectSegment(int index)
{
    m_onlyUnwatched = index == 1;
    // A new filter starts again from the first ten tiles.
    m_shownCount = 10;
    rebuild();
}

void VideosIndexView::showMore()
{
    m_shownCount += 10;
    rebuild();
}

PrimaryButton *VideosIndexView::moreButton() const { return m_moreButton; }
AppSegmentedControl *VideosIndexView::segments() const { return m_segments; }

QList<QWidget *> VideosIndexView::tiles() const
{
    return m_grid ? m_grid->tiles() : QList<QWidget *>();
}

void VideosIndexView::build()
{
    // The segmented control lives across rebuilds so its highlight can slide.
    if (m_segments)
        m_bodyLayout->removeWidget(m_segments);
    // The old widgets are deleted later, so these pointers would still lead to hidden ones until
    // then; accessors must see null at once.
    m_grid = nullptr;
    m_moreButton = nullptr;
    clearLayout(m_bodyLayout, LayoutRemoval::hideThenDeleteLater, m_segments);

    if (!isLoggedIn()) {
        m_bodyLayout->addWidget(new GuestNotify(
            QStringLiteral("Вам доступно несколько видео для ознакомления. Для получения доступа авторизуйтесь в системе."),
            {}, m_body));
        m_bodyLayout->addWidget(gap(kGap, m_body));
    }
    if (m_errorText) {
        m_bodyLayout->addWidget(new ErrorContainer(*m_errorText, false, {}, m_body));
        m_bodyLayout->addWidget(gap(kGap, m_body));
    }

    if (m_videos.isEmpty()) {
        if (m_segments) {
            m_segments->hide();
            m_segments->deleteLater();
            // Cleared by hand, as the deletion is deferred; the next build with videos then makes
            // a new control.
            m_segments = nullptr;
        }
        if (m_loading)
            m_bodyLayout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), m_body));
        else
            m_bodyLayout->addWidget(new EmptyFolder(QStringLiteral("Нет содержимого"), QString(), QMargins(0, 40, 0, 20), m_body));
        m_bodyLayout->addStretch();
        return;
    }

    if (!m_segments) {
        // The starting index comes from the filter, so the choice survives the control being
        // dropped for an empty list.
        m_segments = new AppSegmentedControl(
            {AppSegmentedControlItem{{}, QStringLiteral("Все"), {}},
             AppSegmentedControlItem{{}, QStringLiteral("Непросмотренные"), {}}},
            [this](const QVariant &value) { selectSegment(value.toInt()); }, m_onlyUnwatched ? 1 : 0, m_body);
    }
    m_bodyLayout->addWidget(m_segments);
    m_bodyLayout->addWidget(gap(kGap, m_body));

    auto *grid = new videos_index::TileGrid(m_body);
    grid->setColumns(columns());
    // Counts tiles added, not records passed: with the filter on and the first 8 videos watched, a
    // limit of 10 shows the 9th to the 18th if those are unwatched.
    int shown = 0;
    for (const auto &video : m_videos) {
        if (shown >= m_shownCount)
            break;
        if (m_onlyUnwatched && video->watched)
            continue;
        grid->addTile(new VideoBlockView(video, grid));
        ++shown;
    }
    m_grid = grid;
    m_bodyLayout->addWidget(grid);

    if (m_shownCount < m_videos.size()) {
        m_bodyLayout->addWidget(gap(kGap, m_body));
        PrimaryButtonOptions options;
        options.title = QStringLiteral("Показать еще");
        options.height = 48;
        m_moreButton = new PrimaryButton([this] { showMore(); }, options, m_body);
        m_moreButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_bodyLayout->addWidget(m_moreButton);
    }
    // Takes up the spare height, so the content stays at the top.
    m_bodyLayout->addStretch();
}

