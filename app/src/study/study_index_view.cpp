/*
 * Shows the study plan of one category as numbered tiles below an introduction that folds. The
 * loading is delegated to m_catalogue, which works through the callbacks given to it in the
 * constructor: they clear the blocks, read whether blocks may be skipped, read the blocks with the
 * last solved number, and ask for a rebuild. build() draws the page anew from these members, and
 * blockTile() uses isStudyBlockOpen() to decide which tiles get a route. The page must be set up
 * before the first build, and the first load starts after it.
 */
#include "src/study/study_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/json_kit.h"
#include "src/shared/category_block.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fade_in.h"
#include "src/shared/fonts.h"
#include "src/shared/guest_notify.h"
#include "src/shared/panel_buttons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/shimmer_placeholders.h"
#include "src/shared/surface.h"
#include "src/shared/svg_picture.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"

#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// A missing key, a value that is not a number and a number with a fraction all count as 0, so the
// callers need no checks of their own.
qint64 intOf(const QJsonObject &block, const char *key) { return block.value(QLatin1String(key)).toInteger(0); }

// The introduction: a rich text that folds and unfolds on a tap anywhere on it.
class StudyIntroduction : public QLabel
{
public:
    // The text and colours are fixed here from the fold state and the current theme. Nothing
    // updates them later: a change shows only when build() makes a new label.
    StudyIntroduction(bool expanded, std::function<void()> onTap, QWidget *parent) : QLabel(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("studyIntroduction"));
        setWordWrap(true);
        setTextFormat(Qt::RichText);
        setCursor(Qt::PointingHandCursor);
        setFont(fonts::text(14));
        setContentsMargins(6, 0, 6, 0); // room for the focus ring beside the lines
        const bool dark = Theme::instance()->isDark();
        const QString text = dark ? QStringLiteral("rgba(255,255,255,0.54)") : QStringLiteral("rgba(0,0,0,0.87)");
        const QString accent = dark ? QStringLiteral("#319EF4") : QStringLiteral("#0098B9");
        // Sets a glyph in the symbol font inside the rich text, so the arrow sits on the same line
        // as the link word.
        const auto mark = [&](const QString &glyph) {
            return QStringLiteral("<span style=\"font-family:'%1'; font-size:14px; color:%2\">%3</span>").arg(fonts::kSymbolsRounded, accent, glyph);
        };
        const auto link = [&](const QString &word) { return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(accent, word); };
        QString html = QStringLiteral("<div style=\"line-height:150%; color:%1\">").arg(text)
            + QStringLiteral("Для допуска к внутренним экзаменам, Вам необходимо последовательно пройти все занятия курса. ");
        if (!expanded) {
            html += link(QStringLiteral("Еще")) + mark(QString(QChar(0xE5CF)));
        } else {
            html += QStringLiteral("<br>Занятия состоят из тем и зачетов. Допуск к зачету осуществляется только после успешной сдачи всех "
                                   "входящих в зачет тем.<br>Рекомендуется прорабатывать занятия синхронно с изучением на занятиях в "
                                   "классе, или по 2-3 занятия в неделю.<br>")
                + link(QStringLiteral("Свернуть")) + mark(QString(QChar(0xE5CE)));
        }
        html += QStringLiteral("</div>");
        setText(html);
        // Gives the keyboard the same action as a click on the label.
        new KeyboardTap(this, [this] {
            if (m_onTap)
                m_onTap();
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The callback comes last because it asks for a rebuild, and that rebuild replaces this
        // very label.
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *event) override
    {
        // The text is painted first so that the focus ring lies over it.
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter p(this);
        KeyboardTap::paintFocusRing(p, this, KeyboardTap::ringShape(this, 8));
    }

private:
    std::function<void()> m_onTap;
};

// The count lines under a block's title.
QWidget *countLines(const QJsonObject &block, QWidget *parent)
{
    const qint64 themesToSolve = intOf(block, "themes_to_solve");
    const qint64 trials = intOf(block, "trials");
    // With nothing to count there is no box at all, and the tile receives a null subtitle.
    if (themesToSolve <= 0 && trials <= 0)
        return nullptr;
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 3, 0, 0);
    column->setSpacing(0);
    const bool dark = Theme::instance()->isDark();
    // Adds one line to the box. For 3 of 4 themes it reads "3 из 4 тем изучено"; the words passed
    // in begin with their own space.
    const auto line = [&](qint64 solved, qint64 total, const QString &words) {
        const QString count = dark ? QStringLiteral("rgba(255,255,255,0.6)") : QStringLiteral("rgba(0,0,0,0.54)");
        // Green needs at least one solved and none left: 4 of 4 is green, 3 of 4 keeps the theme's
        // muted colour.
        const QString color = solved > 0 && solved == total ? QStringLiteral("#28A745") : count;
        const QString rest = dark ? QStringLiteral("rgba(255,255,255,0.54)") : QStringLiteral("rgba(0,0,0,0.87)");
        auto *label = new QLabel(box);
        label->setObjectName(QStringLiteral("countLine"));
        label->setTextFormat(Qt::RichText);
        label->setFont(fonts::text(13));
        // All five values go into one arg() call, which fills the places in a single pass, so a
        // percent sign in a value is not taken for another place.
        label->setText(QStringLiteral("<span style=\"line-height:125%\"><span style=\"color:%1\">%2 из %3</span><span style=\"color:%4\">%5</span></span>")
                           .arg(color, QString::number(solved), QString::number(total), rest, words));
        // The two properties hold as plain values what the label otherwise carries only inside its
        // markup. They must follow the same rule as the visible text and colour.
        label->setProperty("plainText", QString::number(solved) + QStringLiteral(" из ") + QString::number(total) + words);
        label->setProperty("complete", solved > 0 && solved == total);
        column->addWidget(label);
    };
    if (themesToSolve > 0)
        line(intOf(block, "themes_solved"), themesToSolve, QStringLiteral(" тем изучено"));
    if (trials > 0)
        line(intOf(block, "trials_solved"), trials, QStringLiteral(" зачетов сдано"));
    return box;
}

} // namespace

// Availability is checked first, so permission to skip does not open a block that is not
// available; a missing "available" counts as closed.
bool isStudyBlockOpen(const QJsonObject &block, bool skipable, int lastSolvedBlock)
{
    if (!block.value(QStringLiteral("available")).toBool(false))
        return false;
    // With block 2 solved last and skipping not allowed, block 3 opens and block 4 stays closed.
    return skipable || intOf(block, "num") <= lastSolvedBlock + 1;
}

StudyPlanBlocks StudyPlanBlocks::fromJson(const QJsonObject &answer, const QJsonObject &totals)
{
    StudyPlanBlocks plan;
    // A missing number counts as 0, which in a plan without skipping leaves block 1 as the next
    // one to open.
    plan.lastSolvedBlock = int(jsonkit::intOr(totals, QStringLiteral("last_solved_block"), 0));
    if (jsonkit::has(answer, QStringLiteral("blocks")))
        for (const QJsonValue &v : jsonkit::requireArray(answer, QStringLiteral("blocks")))
            plan.blocks.append(v.toObject());
    return plan;
}

bool studyPlanSkipable(const QJsonObject &answer) { return jsonkit::boolOr(answer, QStringLiteral("skipable"), true); }

// The key is held by reference and used again in the destructor, so it must outlive this view. The
// callbacks for the catalogue capture this view and write to its members, which the next build
// reads.
StudyIndexView::StudyIndexView(GlobalKey<StudyIndexView> &key, QWidget *parent)
    : QWidget(parent), m_key(key),
      m_catalogue(this, {QStringLiteral("api/mobile/v2/study"), ErrorVariant::StudyPlan, [this] { m_blocks.clear(); },
                         [this](const QJsonObject &answer) { m_skipable = studyPlanSkipable(answer); },
                         [this](const QJsonObject &answer, const QJsonObject &totals) {
                             // Parsed into a local first: if the blocks are malformed, the last
                             // solved number and the list both stay as they were.
                             const StudyPlanBlocks plan = StudyPlanBlocks::fromJson(answer, totals);
                             m_lastSolvedBlock = plan.lastSolvedBlock;
                             m_blocks = plan.blocks;
                         },
                         [this] { rebuild(); }})
{
    m_key.attach(this);
    // Fills m_body and m_bodyLayout, which are null until then and which build() uses without
    // checking.
    m_scaffold = m_catalogue.setUpPage(QStringLiteral("Обучение по занятиям"), m_body, m_bodyLayout);
    build();
    fetch();
}

StudyIndexView::~StudyIndexView() { m_key.detach(this); }

void StudyIndexView::fetch(int categoryId) { m_catalogue.fetch(categoryId); }

// Defined here because the header only declares QLabel, and the pointer needs the complete type to
// be read.
QLabel *StudyIndexView::introduction() const { return m_introduction.data(); }

void StudyIndexView::toggleExpanded()
{
    m_isExpanded = !m_isExpanded;
    rebuild();
}

// Makes the tile of one block. Its subtitle, lock or progress, and route are decided separately,
// so an available block that is not yet its turn still shows progress but leads nowhere.
QWidget *StudyIndexView::blockTile(const QJsonObject &block)
{
    const bool available = block.value(QStringLiteral("available")).toBool(false);
    const qint64 num = intOf(block, "num");
    // Themes and trials weigh the same: 3 of 4 themes and 1 of 2 trials make 4 of 6, a progress of
    // about 0.67. A total of 0 sets no progress, which also avoids dividing by zero.
    const qint64 total = intOf(block, "themes_to_solve") + intOf(block, "trials");
    PanelButtonMOptions options;
    options.subtitleWidget = countLines(block, m_body);
    if (!available)
        options.icon = QStringLiteral("assets/icons/lock-light.svg");
    else if (total > 0)
        options.progress = double(intOf(block, "themes_solved") + intOf(block, "trials_solved")) / double(total);
    if (isStudyBlockOpen(block, m_skipable, m_lastSolvedBlock))
        options.route = QStringLiteral("/study/") + urlSegment(m_catalogue.currentId()) + QLatin1Char('/') + urlSegment(num);
    return new PanelButtonM(QStringLiteral("Занятие ") + QString::number(num), 1, options, m_body);
}

void StudyIndexView::build()
{
    // The introduction folded or unfolded by keys keeps the keyboard across the build.
    const bool introductionHadFocus = m_introduction && m_introduction->hasFocus();
    // Parks the focus on the body while the old label is removed; otherwise Qt would hand it to
    // some other widget.
    if (introductionHadFocus)
        m_body->setFocus(Qt::OtherFocusReason);
    m_catalogue.clearBody(m_scaffold, m_bodyLayout);
    QList<QWidget *> blocks = m_catalogue.headBlocks(m_body);
    if (!isLoggedIn())
        blocks.append(new GuestNotify(
            QStringLiteral("Обучение по занятиям – удобный способ изучения курса небольшими блоками правильном логическом порядке."), {},
            m_body));
    // The callback holds a guarded pointer, so a tap that arrives after the view is gone does
    // nothing.
    m_introduction = new StudyIntroduction(m_isExpanded, [self = QPointer<StudyIndexView>(this)] {
        if (self)
            self->toggleExpanded();
    }, m_body);
    blocks.append(m_introduction);
    CategoryCatalogue::addSpaced(m_bodyLayout, blocks);
    // Returning the focus lets the user fold and unfold repeatedly with the keys.
    if (introductionHadFocus)
        m_introduction->setFocus(Qt::OtherFocusReason);

    // Without blocks the page shows placeholders during a load and the empty notice otherwise,
    // which includes a load that failed and left no blocks.
    if (m_blocks.isEmpty()) {
        m_blocksShown = false;
        if (m_catalogue.isLoading()) {
            m_bodyLayout->addSpacing(20);
            auto *shimmers = new QWidget(m_body);
            shimmers->setObjectName(QStringLiteral("planShimmers"));
            auto *column = new QVBoxLayout(shimmers);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            for (int i = 0; i < 4; ++i)
                column->addWidget(new TextShimmerPlaceholder(Theme::instance()->isDark(), 80, 0, shimmers));
            m_bodyLayout->addWidget(shimmers);
        } else {
            auto *empty = new EmptyFolder(QStringLiteral("Нет плана для этой категории"), QStringLiteral("Выберите другую категорию"),
                                          QMargins(0, 40, 0, 20), m_body);
            empty->setObjectName(QStringLiteral("noPlan"));
            empty->picture()->setNames(QStringLiteral("empty-folder.svg"), QStringLiteral("empty-folder-dark.svg"));
            m_bodyLayout->addWidget(empty);
        }
    } else {
        m_bodyLayout->addSpacing(20);
        auto *column = new QWidget(m_body);
        column->setObjectName(QStringLiteral("planBlocks"));
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        for (const QJsonObject &block : m_blocks) {
            QWidget *tile = blockTile(block);
            // blockTile() creates the tile under m_body; from here the column owns it, so deleting
            // the column in a later build deletes its tiles too.
            tile->setParent(column);
            layout->addWidget(tile);
        }
        // The flag keeps the tiles from fading in again at every rebuild, such as the one that
        // folds the introduction.
        if (!m_blocksShown)
            fadeIn(column);
        m_blocksShown = true;
        m_bodyLayout->addWidget(column);
        m_bodyLayout->addSpacing(30);
    }
    m_bodyLayout->addStretch(1);
}
