/*
 * Loads one lesson and shows its cards in a column, with the lesson's title or a spinner in the
 * bar. The bar's widgets are made once and only switched, while the body is made anew by each
 * build(). fetch() raises the loading flag, stores the lesson and cards when they arrive and
 * lowers the flag in the end, asking for a rebuild at both points. The optionals tell a lesson
 * that never arrived from one that has no cards.
 */
#include "src/library/lessons/library_lesson_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/library/lessons/lesson_page_frame.h"
#include "src/library/lessons/parts/library_lesson_card_view.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fade_in.h"
#include "src/shared/fonts.h"
#include "src/shared/guest_notify.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A thin full-width line in the theme's divider colour.
QWidget *divider()
{
    auto *line = new Divider;
    line->setObjectName(QStringLiteral("cardDivider"));
    return line;
}

} // namespace

LibraryLessonView::LibraryLessonView(const QString &typeId, const QString &lessonId, QWidget *parent)
    : QWidget(parent), m_typeId(typeId), m_lessonId(lessonId)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new LessonPageFrame(QString(), this);
    layout->addWidget(m_frame);
    // Spinner and text share one title widget, so build() can swap them by visibility without
    // touching the bar again.
    auto *title = new QWidget;
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_titleSpinner = new Spinner(20, 2, [] { return Theme::instance()->colors().appBarForeground; }, title);
    m_titleText = new TextLabel(QString(), fonts::montserrat(17, 600), [] { return Theme::instance()->colors().appBarForeground; }, title);
    m_titleText->setElide(true);
    titleRow->addWidget(m_titleSpinner, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_titleText, 1);
    m_frame->appBar()->setTitleWidget(title);
    // Must come after the title widgets are made, because build() uses both of them without a null
    // check.
    build();
    fetch();
}

LibraryLessonView::~LibraryLessonView() = default;

// isVisibleTo(this) asks whether the label would show if this view did, so the answer holds even
// before the page itself is on screen. fullText() is used since the label may be cut short with an
// ellipsis.
QString LibraryLessonView::shownTitle() const { return m_titleText->isVisibleTo(this) ? m_titleText->fullText() : QString(); }
bool LibraryLessonView::titleSpinnerVisible() const { return m_titleSpinner->isVisibleTo(this); }

void LibraryLessonView::fetch()
{
    m_isLoading = true;
    rebuild();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::lessonTypes, m_typeId, m_lessonId})))
        ->then(this, [this](const http::Response &response) {
            LessonAnswer answer = LessonAnswer::fromJson(response.object());
            // Lesson and cards are replaced together and only on success; a failed repeat keeps
            // the earlier pair.
            m_lesson = std::move(answer.lesson);
            m_cards = std::move(answer.cards);
        }, [](const ServiceError &) {
            // Nothing more than the state shows: without a lesson the body says there is no content.
        })
        ->finally(this, [this] {
            m_isLoading = false;
            rebuild();
        });
}

void LibraryLessonView::build()
{
    // No lesson after loading leaves the bar empty.
    m_titleSpinner->setVisible(m_isLoading);
    m_titleText->setVisible(!m_isLoading);
    // The text is set even while hidden, so during a repeated load the label holds the old title
    // behind the spinner.
    m_titleText->setText(m_lesson ? m_lesson->title : QString());

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("lessonBody"));
    auto *column = new QVBoxLayout(body);
    // No side margins here: dividers and pictures run from edge to edge, and each card insets its
    // own title and text by 20.
    column->setContentsMargins(0, 20, 0, 20);
    column->setSpacing(20);
    // Once a lesson is there, a repeated load leaves its cards on show and only the bar's spinner
    // tells of it.
    if (m_isLoading && !m_lesson) {
        column->addWidget(new LoadingIndicator);
    } else if (!m_lesson || !m_cards) {
        column->addWidget(new EmptyFolder(QStringLiteral("Нет содержимого"), QStringLiteral("Вернитесь назад и выберите другой раздел")));
    } else {
        for (qsizetype i = 0; i < m_cards->size(); ++i) {
            // Lines go between cards, not before the first: three cards get two lines, and a guest
            // gets a third one above the notice.
            if (i > 0)
                column->addWidget(divider());
            column->addWidget(new LibraryLessonCardView(m_cards->at(i)));
        }
        if (!isLoggedIn()) {
            column->addWidget(divider());
            column->addWidget(new GuestNotify(
                QStringLiteral("Вы просматриваете демо часть материала.\nДля получения доступа авторизуйтесь в системе.")));
        }
    }
    column->addStretch(1);
    // The body has to be complete by now, as this hands it to the frame in place of the former
    // one.
    m_frame->setBody(body, 700);

    // The view fades, not the body: an effect draws its whole widget into one picture, and a
    // lesson of thirty cards is many screens long.
    fadeIn(m_frame->scrollArea()->viewport(), 300);
}
