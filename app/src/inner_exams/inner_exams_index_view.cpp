/*
 * Lists the inner exams of one tab, current or archive, and opens a bottom sheet for a tapped one.
 * fetch() loads the chosen tab, its callbacks store the exams or an error text, and each change of
 * state asks for a rebuild, in which build() lays the body out again from the members. One load
 * runs at a time: a tab switched during a load raises m_generation, so the late answer is dropped,
 * and sets m_tabPending, so the new tab loads when the old request ends.
 */
#include "src/inner_exams/inner_exams_index_view.h"

#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/inner_exams/parts/exam_badge.h"
#include "src/inner_exams/parts/inner_exam_menu.h"
#include "src/library/lessons/lesson_tiles.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/dialogs.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/refresh_page.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/page_current_watch.h"

#include <QJsonArray>
#include <QVBoxLayout>

QString InnerExamsIndexView::tileTitle(const InnerExam &exam)
{
    // The exam's own title wins whenever it is not empty; otherwise an exam with themes is named a
    // credit test and one without them an inner exam.
    if (!exam.title.isEmpty())
        return exam.title;
    return exam.themes.isEmpty() ? QStringLiteral("Внутренний экзамен") : QStringLiteral("Контрольный зачет");
}

QString InnerExamsIndexView::period(const InnerExam &exam)
{
    return ru_date::format(exam.startDate, QStringLiteral("d MMM HH:mm")).trimmed() + QStringLiteral("  –  ")
        + ru_date::format(exam.endDate, QStringLiteral("d MMM HH:mm")).trimmed();
}

InnerExamsIndexView::InnerExamsIndexView(QWidget *parent) : QWidget(parent)
{
    // The refresh page supplies the scaffold, body and layout that build() fills, so they are
    // stored before the first build. Its refresh callback is the same fetch() the focus watch
    // uses.
    const RefreshPage page = makeRefreshPage(this, QStringLiteral("Экзамены и зачеты"), 10, [this] { fetch(); });
    m_refreshController = page.refreshController;
    m_scaffold = page.scaffold;
    m_body = page.body;
    m_bodyLayout = page.bodyLayout;
    build();
    // Stands in for the focus holder: the first show, closing the card, returning from the runner.
    m_focus = new PageCurrentWatch(this, [this] { fetch(); });
}

InnerExamsIndexView::~InnerExamsIndexView() = default;

void InnerExamsIndexView::fetch()
{
    // A call during a load does nothing. If a pull to refresh made it, the running load's finally
    // step completes that refresh too.
    if (m_isLoading)
        return;
    m_error.clear();
    m_isLoading = true;
    rebuild();
    // Both callbacks compare this copy with m_generation and ignore the result when they differ.
    // For example, a load for the current tab starts with 0; choosing the archive makes the member
    // 1, so the answer that carries 0 changes neither the exams nor the error.
    const int generation = m_generation;
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/inner_exams", m_isPast ? "past" : "current"})))
        ->then(
            this,
            [this, generation](const http::Response &response) {
                if (generation != m_generation)
                    return;
                const QJsonObject answer = response.object();
                // The list is parsed into a local first, so m_exams is replaced after parsing has
                // finished, not part by part.
                QList<InnerExam> exams = jsonkit::recordList<InnerExam>(jsonkit::requireArray(answer, QStringLiteral("exams")),
                                                                        QStringLiteral("exams"));
                m_exams = exams;
                m_timezone = jsonkit::textOf(answer, QStringLiteral("timezone"));
            },
            [this, generation](const ServiceError &error) {
                if (generation != m_generation)
                    return;
                m_error = ::errorText(error, ErrorVariant::InnerExams);
            })
        ->finally(this, [this] {
            // This runs for dropped answers as well, since the refresh indicator must end and the
            // waiting tab must start whatever the outcome. m_isLoading has to be false before the
            // fetch() below, which would otherwise return at once.
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
            if (m_tabPending) {
                m_tabPending = false;
                fetch();
            }
        });
}

void InnerExamsIndexView::tabSelected(int index)
{
    const bool past = index == 1;
    if (past != m_isPast && m_isLoading) {
        // The running load is for the other tab: its exams must not show under this one.
        ++m_generation;
        m_exams.clear();
        // fetch() would return early now, so the request for this tab is left to the finally step
        // of the running load. Switching back and forth raises the generation each time but still
        // leads to one follow-up load, for the tab chosen last.
        m_tabPending = true;
    }
    m_isPast = past;
    rebuild();
    // With a load pending, nothing more is started here. Otherwise this loads the tab, and
    // choosing the same tab again reloads it.
    if (!m_tabPending)
        fetch();
}

QList<PanelButtonM *> InnerExamsIndexView::tiles() const
{
    QList<PanelButtonM *> out;
    // The pointers are guarded, so a tile deleted since the last build reads as null and is left
    // out.
    for (const auto &t : m_tiles)
        if (t)
            out << t;
    return out;
}

AppSegmentedControl *InnerExamsIndexView::segments() const { return m_segments.data(); }

OverlayRoute *InnerExamsIndexView::openExam(const InnerExam &exam)
{
    BottomSheetOptions options;
    options.useRootNavigator = true;
    options.scrollControlled = true;
    return showAppBottomSheet(this, new InnerExamMenu(exam, m_timezone), options);
}

void InnerExamsIndexView::build()
{
    // The segmented control is kept through rebuilds, since its own tap leads to one. It is taken
    // out of the layout, spared by clearLayout(), and added back as the first item; the other
    // widgets are hidden now and deleted later.
    if (m_segments)
        m_bodyLayout->removeWidget(m_segments);
    clearLayout(m_bodyLayout, LayoutRemoval::hideThenDeleteLater, m_segments);
    m_tiles.clear();
    if (!m_segments)
        m_segments = new AppSegmentedControl({AppSegmentedControlItem{{}, QStringLiteral("Текущие"), {}},
                                              AppSegmentedControlItem{{}, QStringLiteral("Архив"), {}}},
                                             [this](const QVariant &value) { tabSelected(value.toInt()); }, m_isPast ? 1 : 0, m_body);
    m_bodyLayout->addWidget(m_segments);

    // The order of the cases decides what shows. The loading indicator appears while there are no
    // exams to show, so a refresh leaves the present tiles visible; an error replaces the tiles
    // even when m_exams still holds an earlier list.
    if (m_isLoading && m_exams.isEmpty()) {
        m_bodyLayout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), m_body), 0, Qt::AlignHCenter);
    } else if (!m_error.isEmpty()) {
        auto *error = new TextLabel(m_error, fonts::text(14), [] { return QColor::fromRgba(0xFFF44336); }, m_body);
        error->setObjectName(QStringLiteral("innerExamsError"));
        error->setWordWrap(true);
        m_bodyLayout->addWidget(error);
    } else if (!m_exams.isEmpty()) {
        auto *grid = new TileGrid(m_body);
        grid->setObjectName(QStringLiteral("innerExamTiles"));
        m_grid = grid;
        for (const InnerExam &exam : m_exams) {
            auto *lines = new QWidget;
            auto *column = new QVBoxLayout(lines);
            column->setContentsMargins(0, 4, 0, 0);
            column->setSpacing(2);
            const auto muted = [] { return Theme::instance()->colors().textMuted; };
            auto *when = new TextLabel(period(exam), fonts::text(14), muted, lines);
            when->setObjectName(QStringLiteral("examPeriod"));
            when->setElide(true);
            column->addWidget(when);
            // Category title "B", school 12 and exam 345 give "B №12-345".
            auto *number = new TextLabel(exam.category.title + QStringLiteral(" №") + QString::number(exam.drivingSchoolId)
                                             + QLatin1Char('-') + QString::number(exam.id),
                                         fonts::text(14), muted, lines);
            number->setObjectName(QStringLiteral("examNumber"));
            column->addWidget(number);
            auto *badge = new ExamBadgeView(getExamBadge(exam), lines);
            badge->setObjectName(QStringLiteral("examBadge"));
            column->addSpacing(4);
            column->addWidget(badge, 0, Qt::AlignLeft);
            PanelButtonMOptions options;
            options.icon = QStringLiteral("assets/icons/graduation-cap-light.svg");
            options.subtitleWidget = lines;
            // The tap handler holds its own copy of the exam, because the loop's reference points
            // into m_exams, which a later load replaces.
            options.onTap = [self = QPointer<InnerExamsIndexView>(this), exam] {
                if (self)
                    self->openExam(exam);
            };
            auto *tile = new PanelButtonM(tileTitle(exam), 1, options, grid);
            m_tiles.append(tile);
            grid->addTile(tile);
        }
        m_bodyLayout->addWidget(grid);
    } else {
        auto *empty = m_isPast
            ? new EmptyFolder(QStringLiteral("Архив пуст"), QStringLiteral("Здесь отображаются завершенные внутренние экзамены и зачеты"),
                              QMargins(0, 40, 0, 20), m_body)
            : new EmptyFolder(QStringLiteral("Пуст"), QStringLiteral("Здесь отображаются текущие и будущие внутренние экзамены и зачеты"),
                              QMargins(0, 40, 0, 20), m_body);
        empty->setObjectName(QStringLiteral("noInnerExams"));
        empty->picture()->setNames(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"));
        m_bodyLayout->addWidget(empty);
    }
    m_bodyLayout->addStretch(1);
}
