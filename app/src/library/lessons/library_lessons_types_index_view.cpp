/*
 * Shows the lesson types as a grid of links and loads them again when the user pulls the page
 * down. The constructor starts the first load itself; later pulls reach the same fetch() through
 * the scaffold's refresh callback. fetch() updates the list or the error and asks for a rebuild,
 * and build() gives the scaffold a fresh set of children. The list survives a failed request, so
 * old tiles can stay below the error.
 */
#include "src/library/lessons/library_lessons_types_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/library/lessons/lesson_tiles.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "toolkit/refresh_scroll_area.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>

namespace {

// Fades freshly built content in.
void fadeIn(QWidget *widget)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Dropping the effect at the end deletes it and frees the widget from being drawn through an
    // offscreen picture on each repaint.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

LibraryLessonsTypesIndexView::LibraryLessonsTypesIndexView(QWidget *parent) : QWidget(parent)
{
    // Made before the scaffold, which takes it as an argument; fetch() later reports the end of a
    // refresh through it.
    m_refreshController = new RefreshController(this);
    ScaffoldUnifedOptions options;
    options.onRefresh = [this] { fetch(); };
    m_scaffold = new ScaffoldUnifed({}, m_refreshController, QStringLiteral("Учебные пособия"), options, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scaffold);
    build();
    fetch();
}

LibraryLessonsTypesIndexView::~LibraryLessonsTypesIndexView() = default;

void LibraryLessonsTypesIndexView::fetch()
{
    m_isLoading = true;
    // The old error goes away as soon as a new attempt starts, so the rebuild below shows none
    // while loading.
    m_error.clear();
    rebuild();
    QPointer<LibraryLessonsTypesIndexView> self(this);
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::lessonTypes})))
        ->then(
            this,
            [this](const http::Response &response) {
                // Replaces the whole list, so types the service no longer sends lose their tiles.
                m_lessonsTypes = LessonTypeTile::listFromAnswer(response.object());
            },
            [this](const ServiceError &error) { m_error = errorText(error, ErrorVariant::LessonTypes); })
        ->finally(this, [this] {
            // Called after success and failure alike, or a failed pull would never be reported as
            // finished. It also runs after the constructor's load, which no pull began.
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
        });
}

void LibraryLessonsTypesIndexView::build()
{
    QList<QWidget *> children;
    if (!m_error.isEmpty()) {
        children << new ErrorContainer(m_error);
        // An empty widget serves as the space under the error, because the scaffold takes a list
        // of widgets rather than a layout.
        auto *gap = new QWidget;
        gap->setFixedHeight(20);
        children << gap;
    }
    // The list decides first: with tiles to show, loading adds no indicator. With none, a failed
    // load gives the error and the empty notice together.
    if (m_lessonsTypes.empty()) {
        if (m_isLoading)
            children << new LoadingIndicator;
        else
            children << new EmptyFolder(QStringLiteral("Нет содержимого"), QString());
    } else {
        auto *grid = new TileGrid;
        // A guarded pointer: it turns null when the grid is deleted, and columns() then answers 0.
        m_grid = grid;
        for (const LessonTypeTile &type : m_lessonsTypes) {
            PanelButtonMOptions options;
            options.titleMaxLines = 3;
            options.subtitle = declOfNum(type.lessonsCount, {QStringLiteral("материал"), QStringLiteral("материала"), QStringLiteral("материалов")}, true);
            options.networkImage = type.image;
            // Type 3 opens /library/types/3, the page of that type's lessons.
            options.route = QStringLiteral("/library/types/") + QString::number(type.id);
            grid->addTile(new PanelButtonM(type.title, 1, options));
        }
        // The grid fades as a whole: an effect on a tile would replace the tile's own shadow.
        fadeIn(grid);
        children << grid;
    }
    m_scaffold->setChildren(children);
}
