/*
 * Loads the chapters of road signs and road markings in one request and shows them as tiles that
 * open a chapter's route. The constructor creates the page and starts fetch(), and pull-to-refresh
 * calls fetch() again. The answer goes into m_signs and m_marks and a failure into m_error;
 * build() then turns these and m_loading into the page's children. Changes of state reach build()
 * through m_rebuild, so a new piece of state needs a request() after it is set.
 */
#include "src/library/signs/pdd_signs_and_marks_index_view.h"

#include "src/classes/picture_address.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/network_image.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/spinner.h"

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

constexpr int rowGap = 10;
constexpr int fadeMs = 300;

QWidget *chapterPicture(const QString &image)
{
    auto *picture = new NetworkImage;
    picture->setFixedSize(32, 32);
    picture->setFit(NetworkImage::Fit::Contain);
    // The spinner gets a callback instead of a fixed colour, so the colour is looked up from the
    // theme each time it is asked for.
    picture->setPlaceholder(new Spinner(16, 1.5, [picture] { return Theme::of(picture)->colors().disabled; }));
    picture->setUrl(picture_address::onService(image));
    return picture;
}

// Runs the opacity from 0 to 1 with a curve that is fast at first: after 150 of the 300 ms it is
// already at 0.875. Effect and animation are children of the widget, so a tile deleted halfway
// takes both with it.
void fadeIn(QWidget *widget)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(fadeMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Clearing the effect deletes it, and the tile is again painted directly instead of through an
    // offscreen picture.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

PddSignsAndMarksIndexView::PddSignsAndMarksIndexView(QWidget *parent)
    : QWidget(parent), m_refreshController(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(); };
    m_page = new ScaffoldUnifed({}, m_refreshController, QStringLiteral("Знаки и разметка"), options);
    layout->addWidget(m_page);
    build();
    fetch();
}

void PddSignsAndMarksIndexView::fetch()
{
    // Set before the request, so that the rebuild can show the loading indicator while there are
    // no chapters.
    m_loading = true;
    m_rebuild.request();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/theory/signs_and_marks_chapters"})))
        ->then(
            this,
            [this](const http::Response &response) {
                // Both lists are filled locally and assigned together, so a throw while parsing
                // leaves the old chapters in place. A missing "signs" or "marks" key reads as an
                // empty array and gives no chapters instead of an error.
                const QJsonObject answer = response.object();
                QList<SignChapter> signs;
                for (const QJsonValue &item : answer.value(QStringLiteral("signs")).toArray())
                    signs.append(SignChapter::fromJson(item.toObject()));
                QList<MarkChapter> marks;
                for (const QJsonValue &item : answer.value(QStringLiteral("marks")).toArray())
                    marks.append(MarkChapter::fromJson(item.toObject()));
                m_signs = signs;
                m_marks = marks;
                // An earlier error is cleared here and not at the start of fetch(), so it stays on
                // the page until a fetch succeeds.
                m_error.reset();
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::Chapter); })
        ->finally(this, [this] {
            // Runs after success and failure alike, since a pulled refresh has to end in both
            // cases.
            m_refreshController->refreshCompleted();
            m_loading = false;
            m_rebuild.request();
        });
}

// The blocks are not exclusive. A first fetch that fails gives the empty notice with the error
// under it; a refresh that fails with chapters already loaded gives the error above the old tiles.
void PddSignsAndMarksIndexView::build()
{
    QList<QWidget *> children;
    const bool empty = m_signs.isEmpty() && m_marks.isEmpty();
    if (empty && m_loading)
        children << new LoadingIndicator;
    if (empty && !m_loading)
        children << new EmptyFolder(QStringLiteral("Нет содержимого"), QString(), QMargins(0, 40, 0, 20));
    if (m_error)
        children << new ErrorContainer(*m_error);
    if (!empty) {
        // One tile a row: the page's column is at most 700 wide, the width of one tile.
        auto *grid = new QWidget;
        auto *wrap = new QVBoxLayout(grid);
        wrap->setContentsMargins(0, 0, 0, 0);
        wrap->setSpacing(rowGap);
        // hasEntries is passed apart from firstImage because a chapter may have entries whose
        // first image is an empty string; it still gets a picture widget, while a chapter without
        // entries gets none.
        auto add = [&](const QString &title, const QString &route, const QString &firstImage, bool hasEntries) {
            PanelButtonMOptions options;
            options.titleMaxLines = 3;
            options.route = route;
            if (hasEntries)
                options.leadingWidget = chapterPicture(firstImage);
            auto *tile = new PanelButtonM(title, 1, options);
            wrap->addWidget(tile);
            fadeIn(tile);
        };
        // Signs come before markings. The number is appended to the route as it is, so a chapter
        // with num "3" opens /library/signs-and-marks/signs/3.
        for (const SignChapter &c : std::as_const(m_signs))
            add(c.title, QStringLiteral("/library/signs-and-marks/signs/") + c.num,
                c.signs.isEmpty() ? QString() : c.signs.first().image, !c.signs.isEmpty());
        for (const MarkChapter &c : std::as_const(m_marks))
            add(c.title, QStringLiteral("/library/signs-and-marks/marks/") + c.num,
                c.marks.isEmpty() ? QString() : c.marks.first().image, !c.marks.isEmpty());
        children << grid;
    }
    m_page->setChildren(children);
}
