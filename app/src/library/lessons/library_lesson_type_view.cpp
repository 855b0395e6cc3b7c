/*
 * Loads one lesson type from the service and shows it as a heading, a count and a grid of lesson
 * links. fetch() only changes the state flags, the data and the error text, then asks for a
 * rebuild; build() reads that state and makes a whole new body for the frame. A failed request
 * leaves earlier data in place, so an error can stand above lessons that were loaded before.
 */
#include "src/library/lessons/library_lesson_type_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/library/lessons/lesson_page_frame.h"
#include "src/library/lessons/lesson_tiles.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Runs the opacity from 0 to 1 in 300 ms. Effect and animation are both children of the widget, so
// a body thrown away in the middle of a fade takes them along.
void fadeIn(QWidget *widget)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(300);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Setting no effect deletes the old one, and the widget is painted directly again instead of
    // through an offscreen picture.
    QObject::connect(animation, &QPropertyAnimation::finished, widget, [widget] { widget->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Russian needs three noun forms, here in the order for 1, 2 and 5: 1 материал, 2 материала, 5
// материалов.
QString materials(qint64 n)
{
    return declOfNum(n, {QStringLiteral("материал"), QStringLiteral("материала"), QStringLiteral("материалов")}, true);
}

} // namespace

LibraryLessonTypeView::LibraryLessonTypeView(const QString &typeId, QWidget *parent) : QWidget(parent), m_typeId(typeId)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new LessonPageFrame(QStringLiteral("Просмотр материала"), this);
    layout->addWidget(m_frame);
    // Gives the frame a body at once; fetch() then switches to the loading state and asks for
    // another build.
    build();
    fetch();
}

LibraryLessonTypeView::~LibraryLessonTypeView() = default;

void LibraryLessonTypeView::fetch()
{
    m_isLoading = true;
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::lessonTypes, m_typeId})))
        ->then(
            this,
            [this](const http::Response &response) {
                LessonTypeAnswer answer = LessonTypeAnswer::fromJson(response.object());
                // The lessons are taken out before the rest of the answer is moved, so
                // m_lessonType keeps the title, id and count while its own list is no longer to be
                // read.
                m_lessons = std::move(answer.lessons);
                m_lessonType = std::move(answer);
                m_isLoaded = true;
                // An error from an earlier attempt stays on show until a request succeeds;
                // starting a new one doesn't clear it.
                m_error.clear();
            },
            [this](const ServiceError &error) {
                const QString text = error.bodyError();
                m_error = text.isEmpty() ? error_texts::unknown : text;
            })
        ->finally(this, [this] {
            // Runs after either outcome, so the flag is down before the rebuild that shows the
            // lessons or the error.
            m_isLoading = false;
            rebuild();
        });
}

void LibraryLessonTypeView::build()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("lessonTypeBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    if (!m_error.isEmpty()) {
        column->addWidget(new ErrorContainer(m_error));
        column->addSpacing(20);
    }
    // The indicator is for the first load only: a repeated fetch keeps the present lessons on
    // screen. After a failed first load neither branch runs and the error stands alone.
    if (m_isLoading && !m_isLoaded) {
        column->addWidget(new LoadingIndicator);
    } else if (m_isLoaded) {
        const auto textColor = [] { return Theme::instance()->colors().text; };
        auto *title = new TextLabel(m_lessonType->title, fonts::montserrat(18, 600), textColor);
        title->setObjectName(QStringLiteral("typeTitle"));
        title->setWordWrap(true);
        column->addWidget(title);
        auto *count = new TextLabel(materials(m_lessonType->lessonsCount.value_or(0)), fonts::text(14),
                                    [] { return Theme::instance()->colors().textMuted; });
        count->setObjectName(QStringLiteral("typeCount"));
        column->addWidget(count);
        column->addSpacing(10);

        auto *grid = new TileGrid;
        m_grid = grid;
        for (const LessonSummary &lesson : m_lessons) {
            PanelButtonMOptions options;
            options.titleMaxLines = 3;
            options.subtitle = declOfNum(lesson.cardsCount, {QStringLiteral("карточка"), QStringLiteral("карточки"), QStringLiteral("карточек")}, true);
            // Type 3 and lesson 12 give /library/types/3/12. The type's id comes from the answer,
            // not from m_typeId.
            options.route = QStringLiteral("/library/types/") + QString::number(m_lessonType->id) + QLatin1Char('/') + QString::number(lesson.id);
            grid->addTile(new PanelButtonM(lesson.title.trimmed(), 1, options));
        }
        column->addWidget(grid);

        // A missing count isn't equal to 0, so the notice needs an explicit zero, though the label
        // above shows a missing count as 0.
        if (m_lessonType->lessonsCount == 0) {
            auto *notice = new EmptyFolder(QStringLiteral("Нет материалов"), QStringLiteral("Вернитесь назад и выберите другой раздел"));
            notice->setObjectName(QStringLiteral("noLessons"));
            notice->picture()->setNames(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"));
            column->addWidget(notice);
        }
    }
    column->addStretch(1);
    m_frame->setBody(body);
    fadeIn(body);
}
