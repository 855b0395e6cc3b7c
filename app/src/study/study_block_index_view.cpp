/*
 * Shows one block of a study plan: it loads the block from the service, keeps the answer in
 * members and draws the whole body from them. fetch() marks the page as loading and asks for a
 * rebuild. Its callbacks then store the answer or the error text, and the final step clears the
 * mark and asks for another rebuild. build() is where that state becomes widgets, so a change to a
 * member shows only after a build. A generation number ties each load to the block it was started
 * for, and didUpdateWidget() raises it so that late answers are ignored.
 */
#include "src/study/study_block_index_view.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/shared/clear_layout.h"
#include "src/shared/empty_folder.h"
#include "src/shared/error_container.h"
#include "src/shared/fade_in.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/theme.h"
#include "src/study/parts/study_block_element_view.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/page_current_watch.h"
#include "toolkit/router/router.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QVBoxLayout>

// The block's progress in the title: a rounded badge, green at 100 %, orange below.
class ProgressBadge : public QWidget
{
public:
    explicit ProgressBadge(QWidget *parent) : QWidget(parent) { setFixedHeight(22); }
    void setProgress(std::optional<double> progress)
    {
        // The text is rounded but the colour is not: 299 of 300 gives 0.9967, which reads "100%"
        // and stays orange.
        m_text = progress ? QString::number(qRound(*progress * 100)) + QLatin1Char('%') : QString();
        // Comparing with exactly 1.0 is sound here, because equal whole numbers divide to exactly
        // 1.0 and an empty workload returns the literal 1.0.
        m_complete = progress && *progress == 1.0;
        setVisible(progress.has_value());
        // Measured with the same font that paintEvent() draws with; the extra 16 leaves 8 pixels
        // on each side of the centred text. Change both fonts together.
        setFixedWidth(QFontMetrics(fonts::text(12, 600)).horizontalAdvance(m_text) + 16);
        update();
    }
    QString text() const { return m_text; }
    bool isComplete() const { return m_complete; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_complete ? QColor::fromRgba(0xFF66BB6A) : QColor::fromRgba(0xFFFFA726));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setPen(Qt::white);
        p.setFont(fonts::text(12, 600));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_complete = false;
};

// The order of the checks matters: 0 solved of 0 gives 0.0, while 2 solved of 0 gives 1.0 without
// dividing by zero. 3 of 4 gives 0.75.
double studyBlockProgress(qint64 solved, qint64 toSolve)
{
    if (solved < 1)
        return 0.0;
    if (toSolve <= 0)
        return 1.0;
    return double(solved) / double(toSolve);
}

StudyBlockAnswer StudyBlockAnswer::fromJson(const QJsonObject &answer)
{
    StudyBlockAnswer a;
    // A missing list leaves the block without elements. An entry that is not an object becomes an
    // empty object, so the number of entries is kept.
    if (jsonkit::has(answer, QStringLiteral("elements")))
        for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("elements")))
            a.elements.append(v.toObject());
    a.solved = jsonkit::intOr(answer, QStringLiteral("solved"), 0);
    a.toSolve = jsonkit::intOr(answer, QStringLiteral("to_solve"), 0);
    // Despite its key this is read as a number, not a flag: it is the next block's number and
    // later ends the route in openNextBlock().
    a.nextBlock = jsonkit::optInt(answer, QStringLiteral("has_next"));
    return a;
}

// The title, badge, button and body layout must all exist before build() runs, since it writes to
// each of them. The constructor starts no load directly; that is left to the page watch created
// last.
StudyBlockIndexView::StudyBlockIndexView(int categoryId, int block, QWidget *parent)
    : QWidget(parent), m_categoryId(categoryId), m_block(block)
{
    m_refreshController = new RefreshController(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);

    auto *title = new QWidget;
    auto *row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_title = new TextLabel(QString(), fonts::montserrat(18, 600), [] { return Theme::instance()->colors().appBarForeground; }, title);
    m_title->setObjectName(QStringLiteral("blockTitle"));
    m_badge = new ProgressBadge(title);
    m_badge->setObjectName(QStringLiteral("progressBadge"));
    m_badge->setProgress(std::nullopt);
    row->addWidget(m_title);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);
    row->addStretch(1);

    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.titleWidget = title;
    options.onRefresh = [this] { fetch(); };
    m_scaffold = new ScaffoldUnifed({m_body}, m_refreshController, QString(), options, this);
    layout->addWidget(m_scaffold);

    m_nextButton = new IconButton(Icons::rounded(0xE5C8), 24, [] { return Theme::instance()->colors().appBarForeground; },
                                  [this] { openNextBlock(); });
    m_nextButton->setObjectName(QStringLiteral("nextBlock"));
    m_nextButton->setToolTip(QStringLiteral("Следующее занятие"));
    m_scaffold->appBar()->setActions({m_nextButton});
    m_nextButton->hide();

    build();
    m_focus = new PageCurrentWatch(this, [this] { fetch(); });
}

// The badge gets its text in build(), so after a load the new value appears here only once the
// rebuild has run.
QString StudyBlockIndexView::badgeText() const { return m_progress ? m_badge->text() : QString(); }

void StudyBlockIndexView::openNextBlock()
{
    // The button is hidden without a next block, but this method is public and can be called at
    // any time.
    if (!m_nextBlock)
        return;
    if (Router *router = Router::of(this))
        router->push(QStringLiteral("/study/") + urlSegment(m_categoryId) + QLatin1Char('/') + urlSegment(*m_nextBlock));
}

void StudyBlockIndexView::build()
{
    m_title->setText(QStringLiteral("Занятие ") + QString::number(m_block));
    m_badge->setProgress(m_progress);
    m_nextButton->setVisible(m_nextBlock.has_value());

    // Everything below appends to this layout, so the previous build's widgets have to leave it
    // first.
    clearLayout(m_bodyLayout, LayoutRemoval::hideThenDeleteLater);
    // An error does not drop the elements: after a failed refresh the box stands above the list
    // loaded earlier.
    if (m_errorText) {
        auto *box = new QWidget(m_body);
        auto *padded = new QVBoxLayout(box);
        padded->setContentsMargins(20, 20, 20, 20);
        padded->addWidget(new ErrorContainer(*m_errorText, false, {}, box));
        m_bodyLayout->addWidget(box);
    }
    if (m_elements.isEmpty()) {
        // Lets the next list fade in again, for example after a change of block.
        m_elementsShown = false;
        if (m_isLoading) {
            m_bodyLayout->addWidget(new LoadingIndicator(std::nullopt, QStringLiteral("Загрузка"), m_body), 0, Qt::AlignHCenter);
        } else {
            auto *empty = new EmptyFolder(QStringLiteral("Нет плана для этого занятия"), QStringLiteral("Выберите другое занятие или категорию"),
                                          QMargins(0, 40, 0, 20), m_body);
            empty->setObjectName(QStringLiteral("noElements"));
            empty->picture()->setNames(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"));
            m_bodyLayout->addWidget(empty);
        }
    } else {
        auto *list = new QWidget(m_body);
        list->setObjectName(QStringLiteral("blockElements"));
        auto *column = new QVBoxLayout(list);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(10);
        for (const QJsonObject &element : m_elements)
            column->addWidget(new StudyBlockElementView(element, m_categoryId, m_block, list));
        // Only the first list after an empty page fades in; a refresh replaces the rows without
        // the effect.
        if (!m_elementsShown)
            fadeIn(list);
        m_elementsShown = true;
        m_bodyLayout->addWidget(list);
        m_bodyLayout->addSpacing(30);
    }
    m_bodyLayout->addStretch(1);
}

void StudyBlockIndexView::fetch()
{
    // Pulling to refresh and returning to the page can both ask for a load; the second request is
    // dropped while one runs.
    if (m_isLoading)
        return;
    m_errorText.reset();
    m_isLoading = true;
    rebuild();
    const int generation = m_generation;
    DioClient::get(this)
        ->get(serviceUrl(servicePath({"api/mobile/v2/study", m_categoryId, m_block})))
        ->then(
            this,
            [this, generation](const http::Response &response) {
                if (generation != m_generation)
                    return;
                // The answer is parsed completely before a member changes, so a malformed one
                // leaves the previous block's data whole.
                const StudyBlockAnswer answer = StudyBlockAnswer::fromJson(response.object());
                m_elements = answer.elements;
                m_solved = answer.solved;
                m_toSolve = answer.toSolve;
                m_nextBlock = answer.nextBlock;
                m_progress = studyBlockProgress(answer.solved, answer.toSolve);
            },
            [this, generation](const ServiceError &error) {
                if (generation != m_generation)
                    return;
                const QString text = ::errorText(error, ErrorVariant::Catalogue);
                // An empty text means there is nothing to show, and m_errorText stays unset so
                // that build() adds no error box.
                if (!text.isEmpty())
                    m_errorText = text;
            })
        ->finally(this, [this, generation] {
            // An outdated load must not touch m_isLoading, which by now belongs to the load of the
            // new block. That load also completes the refresh.
            if (generation != m_generation)
                return;
            m_refreshController->refreshCompleted();
            m_isLoading = false;
            rebuild();
        });
}

void StudyBlockIndexView::didUpdateWidget(int categoryId, int block)
{
    const int previous = m_block;
    // Both values are stored before the comparison because fetch() builds its path from the
    // members.
    m_categoryId = categoryId;
    m_block = block;
    if (block == previous)
        return;
    // Without this the old block's elements, progress and next button would stay under the new
    // title until the answer came.
    m_elements.clear();
    m_nextBlock.reset();
    m_solved.reset();
    m_toSolve.reset();
    m_progress.reset();
    // The running load belongs to the old block: forget it.
    ++m_generation;
    // The old load can no longer clear this mark, and fetch() below would return at once if it
    // were still set.
    m_isLoading = false;
    rebuild();
    fetch();
}
