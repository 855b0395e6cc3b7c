/*
 * Lists one month of lessons page by page, under controls for the month, the segment and, by
 * level, the instructor and learner. A control calls its setter, which empties the rows, changes
 * m_query and calls fetch(0); fetch() stores the answer in m_rows and has appendRows() build
 * widgets for the new page only. updateBody() chooses between the loading indicator, the empty
 * notice and the card from m_rows and m_isLoading, so it has to run after either changes. One load
 * counts at a time: a newer fetch() cancels the older one, whose end is then ignored.
 */
#include "src/schedule/history/schedule_history.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/schedule/calendar/event/fields/event_driver_selector.h"
#include "src/schedule/calendar/event/fields/event_student_selector.h"
#include "src/schedule/history/parts/star_widget.h"
#include "src/schedule/history/schedule_history_download_button.h"
#include "src/schedule/history/schedule_history_overview.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/date_change_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/divider.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/primary_button.h"
#include "src/shared/readable_text.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/clock.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr char32_t kCalendar = 60364;

// The rows' card: rounded with a thin border on wide windows, edge to edge on narrow ones.
class RowsCard : public QWidget
{
public:
    RowsCard() { Theme::watch(this); }
    void setRounded(bool rounded)
    {
        m_rounded = rounded;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal radius = m_rounded ? 12 : 0;
        // The body leaves 2.5 pixels at the sides and 4.5 at the bottom for the shadow. The half
        // pixels put the one-pixel border line exactly on whole pixels.
        const QRectF body = QRectF(rect()).adjusted(2.5, 0.5, -2.5, -4.5);
        // Layer i reaches i / 2 further to each side and i further down, so the last one ends 2
        // and 4 pixels out, still inside the widget. The faint layers overlap, which makes the
        // shade darkest next to the body.
        for (int i = 1; i <= 4; ++i) { // the raised look, softer further out
            QPainterPath shade;
            shade.addRoundedRect(body.adjusted(-i * 0.5, 0, i * 0.5, i), radius + i, radius + i);
            p.fillPath(shade, QColor(0, 0, 0, 10));
        }
        QPainterPath path;
        path.addRoundedRect(body, radius, radius);
        const auto &colors = Theme::of(this)->colors();
        p.fillPath(path, colors.surface);
        if (m_rounded) {
            p.setPen(QPen(colors.divider, 1));
            p.drawPath(path);
        }
    }

private:
    bool m_rounded = true;
};

QWidget *thinDivider()
{
    auto *line = new Divider;
    line->setObjectName(QStringLiteral("historyDivider"));
    return line;
}

// The framed 80 by 48 button that opens the overview.
class OverviewButton : public TapArea
{
public:
    OverviewButton()
    {
        setObjectName(QStringLiteral("historyOverviewButton"));
        setFixedSize(80, 48);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const auto &colors = Theme::of(this)->colors();
        // The colours are read at each paint, so a new theme shows at the next one. The background
        // is set before the base class paints, and the icon goes on top.
        setBackground(colors.surface, colors.divider, 12);
        TapArea::paintEvent(event);
        QPainter p(this);
        Icons::paint(&p, rect(), Icons::outlined(kCalendar), 24, colors.accent);
    }
};

// The round red bell of a lesson that waits for its score.
class ScoreBell : public QWidget
{
public:
    ScoreBell()
    {
        setObjectName(QStringLiteral("historyBell"));
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor::fromRgba(0xFFFF5252));
        p.setPen(Qt::NoPen);
        // One pixel is left free on each side of the 26, giving a circle 24 across whose smoothed
        // edge is not cut off.
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        Icons::paint(&p, rect(), Icons::rounded(0xE7F4), 16, Qt::white, Icons::Options{400, true});
    }
};

} // namespace

// The order of the steps matters: the month is set before the month control takes it, initFilter()
// runs before the segmented control takes m_segmentIndex, and the state box, card and footer exist
// before updateBody() touches them. The first load starts here and does not wait for the page to
// be shown.
ScheduleHistory::ScheduleHistory(const std::optional<QString> &filter, GlobalKey<ScheduleHistory> &key, QWidget *parent)
    : QWidget(parent), m_filter(filter), m_key(key), m_level(profile_fetch::storedLevel()), m_refresh(new RefreshController(this))
{
    m_key.attach(this);
    m_query.month = Clock::now();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScaffoldUnifedOptions options;
    options.disablePadding = true;
    options.onRefresh = [this] { fetch(0); };
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Сводка по занятиям"), options);
    layout->addWidget(m_page);

    // The controls stay the same widgets for the page's life, so they keep their own state.
    auto *controls = new QWidget;
    controls->setObjectName(QStringLiteral("historyControls"));
    auto *column = new QVBoxLayout(controls);
    column->setContentsMargins(20, 20, 20, 0);
    column->setSpacing(20);
    // Level 2 and up gets both selectors, level 1 only the learner's, and below that neither. A
    // selector not made stays null, which is why the setters test for it.
    if (m_level >= 2) {
        m_driverSelector = new EventDriverSelector(false, true, std::nullopt,
                                                   [this](const std::optional<ScheduleUser> &d) { setDriver(d); });
        column->addWidget(m_driverSelector);
    }
    if (m_level >= 1) {
        m_studentSelector = new EventStudentSelector(false, true, false, std::nullopt, std::nullopt,
                                                     [this](const std::optional<ScheduleUser> &s) { setStudent(s); });
        column->addWidget(m_studentSelector);
    }
    auto *monthRow = new QHBoxLayout;
    monthRow->setSpacing(10);
    m_month = new DateChangeControl(DateChangeControlType::month, DateChangeControlDarkVariant::dark, m_query.month,
                                    [this](const QDateTime &date) { setMonth(date); });
    monthRow->addWidget(m_month, 1);
    auto *overview = new OverviewButton;
    overview->setOnTap([this] { showOverview(); });
    monthRow->addWidget(overview);
    column->addLayout(monthRow);

    initFilter();

    QList<AppSegmentedControlItem> items;
    for (const auto &[title, key] : historySegments(m_level))
        items.append({IconData{}, title, key});
    m_segments = new AppSegmentedControl(items, [this](const QVariant &key) { setFilter(key.toString()); }, m_segmentIndex);
    column->addWidget(m_segments);

    m_stateBox = new QWidget;
    m_stateLayout = new QVBoxLayout(m_stateBox);
    m_stateLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_stateBox);

    auto *card = new RowsCard;
    card->setObjectName(QStringLiteral("historyRows"));
    // The card draws its own shadow: an effect would render the whole long list again on every paint.
    m_card = card;
    m_cardLayout = new QVBoxLayout(card);
    // The border is one pixel wide and centred 2.5 from the side, so it covers 2 to 3 and the rows
    // start at 3. The same sum gives 1 at the top and 5 at the bottom, which keeps the rows off
    // the border and the shadow.
    m_cardLayout->setContentsMargins(3, 1, 3, 5);
    m_cardLayout->setSpacing(0);
    m_footer = new QWidget;
    auto *footerLayout = new QVBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(0);
    footerLayout->addWidget(thinDivider());
    PrimaryButtonOptions moreOptions;
    moreOptions.title = QStringLiteral("Загрузить еще");
    moreOptions.height = 48;
    // The offset is the number of rows already held: with 40 lessons in the list, the next page is
    // asked for from 40.
    m_more = new PrimaryButton([this] { fetch(int(m_rows.lessons.size())); }, moreOptions);
    m_more->setObjectName(QStringLiteral("historyMore"));
    footerLayout->addWidget(m_more);
    m_cardLayout->addWidget(m_footer);

    auto *cardBox = new QWidget;
    auto *cardBoxLayout = new QVBoxLayout(cardBox);
    cardBoxLayout->setContentsMargins(0, 20, 0, 20);
    cardBoxLayout->addWidget(card);

    m_page->setChildren({controls, cardBox});
    m_controls = controls;
    m_cardBox = cardBox;
    updateBody();
    fetch(0);
}

void ScheduleHistory::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The side margins and the card's corners depend on the window's width, so they are worked out
    // again after a resize.
    updateBody();
}

ScheduleHistory::~ScheduleHistory()
{
    // The key must let go of the page here, or it would be left pointing at a deleted widget.
    m_key.detach(this);
    if (m_cancelToken) // a load still running is abandoned
        m_cancelToken->cancel();
}

ScheduleHistoryDownloadButton *ScheduleHistory::downloadButton() const
{
    // The button lives inside the header, so there is none while the list is empty, and a reload
    // of the first page brings a new one. Do not keep the pointer across loads.
    return m_header ? m_header->findChild<ScheduleHistoryDownloadButton *>() : nullptr;
}

void ScheduleHistory::initFilter()
{
    // Without a filter the query asks for "base", while the index of the segment is worked out
    // from the optional itself.
    m_query.filter = m_filter.value_or(QStringLiteral("base"));
    m_segmentIndex = historySegmentIndex(m_filter, m_level);
}

void ScheduleHistory::setMonth(const QDateTime &month)
{
    clearRows();
    m_query.month = month;
    // The month may come from the overview and not from the control, so the control is set to
    // match.
    m_month->setDate(month);
    fetch(0);
}

void ScheduleHistory::setFilter(const QString &filter)
{
    clearRows();
    m_query.filter = filter;
    fetch(0);
}

// The chosen learner stays in the query when the instructor changes; the learner selector is
// handed both.
void ScheduleHistory::setDriver(const std::optional<ScheduleUser> &driver)
{
    clearRows();
    m_query.driver = driver;
    if (m_driverSelector)
        m_driverSelector->setDriver(driver);
    if (m_studentSelector) // the learner list follows the instructor
        m_studentSelector->update(false, m_query.student, driver);
    fetch(0);
}

void ScheduleHistory::setStudent(const std::optional<ScheduleUser> &student)
{
    clearRows();
    m_query.student = student;
    // The instructor goes along unchanged, so picking a learner does not lift the limit on the
    // selector's list.
    if (m_studentSelector)
        m_studentSelector->update(false, student, m_query.driver);
    fetch(0);
}

void ScheduleHistory::showOverview()
{
    // Opens at the year of the month in view and under the same instructor and learner. A month
    // picked there takes the same path as one from the month control.
    showHistoryOverview(this, m_query.month.date().year(), m_query.driver, m_query.student,
                        [this](const QDateTime &month) { setMonth(month); });
}

// Loads the page that starts at `offset`: 0 replaces the rows, a greater value adds to them. The
// loading state is set and shown before the request goes out.
void ScheduleHistory::fetch(int offset)
{
    ++m_fetchCount;
    m_isLoading = true;
    if (m_cancelToken)
        m_cancelToken->cancel();
    m_cancelToken = CancelToken();
    // The older load was cancelled before its token was replaced. This copy stays with the load
    // started here, so its end handler can ask about its own token even when m_cancelToken already
    // belongs to a later load.
    const CancelToken token = *m_cancelToken;
    updateBody();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, "history"})), m_query.params(offset), token)
        ->then(
            this,
            [this, offset](const http::Response &response) {
                const QJsonObject answer = response.object();
                QList<ScheduleItem> page;
                int total = 0;
                // The lessons and the total are read into locals before the rows are touched, so a
                // malformed field throws while the list is still whole.
                try {
                    const QJsonValue events = answer.value(QStringLiteral("events"));
                    // A missing or null list counts as no lessons. Another type has to be refused
                    // by hand, because toArray() would quietly turn it into an empty list.
                    if (!events.isUndefined() && !events.isNull() && !events.isArray())
                        throw FormatException(QStringLiteral("events"), QStringLiteral("is not a list"));
                    for (const QJsonValue &v : events.toArray())
                        page.append(ScheduleItem::fromJson(v.toObject()));
                    total = int(jsonkit::requireInt(answer, QStringLiteral("total")));
                    if (answer.contains(QStringLiteral("notify")))
                        updateNotify(answer.value(QStringLiteral("notify")));
                } catch (const FormatException &e) {
                    throw ServiceError::format(QString::fromUtf8(e.what()));
                }
                m_cancelToken.reset();
                // The setters have emptied the list already, but a page refresh gets here with the
                // old rows still in place; without this they would be shown twice.
                if (offset < 1)
                    clearRows();
                // This comes before appendRows(), which takes the total, and the decision to build
                // a header, from m_rows.
                m_rows.apply(offset, page, total);
                appendRows(page);
            },
            [this](const ServiceError &error) {
                // A cancelled load was replaced by a newer one or ended with the page, so there is
                // nothing to tell the user.
                if (error.is(ServiceError::Kind::Cancelled))
                    return;
                QString text = errorText(error, ErrorVariant::History);
                // A failure the history cannot name still says so, else an empty month would be read.
                if (text.isEmpty())
                    text = error_texts::unknown;
                showSnackbar(this, snack::failure(), snack::failureIcon(), text);
            })
        ->finally(this, [this, token] {
            // A replaced load must leave m_isLoading and the refresh alone: they belong to the
            // newer load, which would otherwise look finished while still running.
            if (token.isCancelled())
                return;
            m_isLoading = false;
            m_refresh->refreshCompleted();
            updateBody();
        });
}

// Empties the list together with its widgets. The header is deleted at once and not with
// deleteLater(), because fetch() goes straight on to appendRows(), which builds a header only when
// m_header is null. A delayed deletion would make it keep the old header and lose it a moment
// later.
void ScheduleHistory::clearRows()
{
    m_rows.lessons.clear();
    m_rows.total = 0;
    for (QWidget *w : std::as_const(m_pageBlocks))
        w->deleteLater();
    m_pageBlocks.clear();
    // These pointers lead into the blocks just given up, so both lists are emptied together.
    m_rowWidgets.clear();
    // The header goes with the rows, and its PDF button with any download it runs.
    if (m_header)
        delete m_header;
    updateBody();
}

void ScheduleHistory::appendRows(const QList<ScheduleItem> &lessons)
{
    const bool narrow = !wide_layout::atLeast(window()->width());
    // The header is built with the first rows and kept while further pages arrive. An empty month
    // gets none.
    if (!m_header && !m_rows.lessons.isEmpty()) {
        auto *header = new QWidget;
        header->setObjectName(QStringLiteral("historyHeader"));
        auto *headerColumn = new QVBoxLayout(header);
        headerColumn->setContentsMargins(0, 0, 0, 0);
        headerColumn->setSpacing(0);
        if (narrow)
            headerColumn->addWidget(thinDivider());
        auto *tile = new QWidget;
        tile->setAutoFillBackground(true);
        QPalette pal = tile->palette();
        pal.setColor(QPalette::Window, QColor(0, 0x98, 0xB8, 26));
        tile->setPalette(pal);
        auto *tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(16, 8, 12, 8);
        m_totalLabel = new TextLabel(QString(), fonts::text(15, 500), [] { return Theme::instance()->colors().text; });
        m_totalLabel->setObjectName(QStringLiteral("historyTotal"));
        tileRow->addWidget(m_totalLabel, 1);
        // The button takes the query as it stands now. Every setter removes the header, so a new
        // selection also gets a new button with the matching query.
        tileRow->addWidget(new ScheduleHistoryDownloadButton(m_query.params(0)));
        headerColumn->addWidget(tile);
        headerColumn->addWidget(thinDivider());
        m_header = header;
        m_cardLayout->insertWidget(0, header);
    }
    // m_totalLabel is a plain pointer that keeps its value after the header is deleted, so
    // m_header has to be tested with it. The number is the service's total, not the count of rows
    // loaded so far.
    if (m_totalLabel && m_header)
        m_totalLabel->setText(QStringLiteral("Всего записей: ") + QString::number(m_rows.total));
    // Only the new page is built, in a block of its own: the rows already shown are neither
    // built nor laid out again.
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("historyPage"));
    auto *blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(0);
    for (const ScheduleItem &item : lessons) {
        // The test looks at the rows of all pages: the very first row gets no divider, but the
        // first row of a second page does, which separates it from the page above.
        if (!m_rowWidgets.isEmpty())
            blockLayout->addWidget(thinDivider());
        QWidget *row = rowFor(item);
        blockLayout->addWidget(row);
        m_rowWidgets << row;
    }
    // Inserted just before the footer, so the pages stand in the order they were loaded and the
    // button stays last.
    m_cardLayout->insertWidget(m_cardLayout->indexOf(m_footer), block);
    m_pageBlocks << block;
    updateBody();
}

QWidget *ScheduleHistory::rowFor(const ScheduleItem &item)
{
    auto *row = new TapArea;
    row->setObjectName(QStringLiteral("historyRow"));
    // The id is also kept as a property, so a row can be matched to its lesson from outside.
    row->setProperty("lessonId", item.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 10, 12, 10);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->setSpacing(5);
    // The faint divider and disabled colours do not read as text: the row's secondary texts are muted.
    const auto muted = [] { return Theme::instance()->colors().textMuted; };
    auto *when = new TextLabel(ru_date::format(item.scheduledStart, QStringLiteral("d MMMM H:mm")), fonts::text(14), muted);
    when->setWordWrap(false);
    first->addWidget(when);
    const HistoryEventStatus status = historyEventStatus(item, Clock::now());
    // Each case fills the rest of the line with a stretching label or an empty stretch, so the
    // time stays at the left whatever the state.
    switch (status.kind) {
    case HistoryEventStatus::Kind::Text: {
        const QColor color = status.color;
        auto *text = new TextLabel(status.text, fonts::text(14), [color] { return readableText(color); });
        text->setObjectName(QStringLiteral("historyStatus"));
        text->setElide(true);
        first->addWidget(text, 1);
        break;
    }
    case HistoryEventStatus::Kind::NoScore: first->addWidget(new NoScoreWidget, 1); break;
    case HistoryEventStatus::Kind::Stars:
        first->addWidget(new StarWidget(status.points));
        first->addStretch(1);
        break;
    case HistoryEventStatus::Kind::None: first->addStretch(1); break;
    }
    texts->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    const QString name = historyRowName(item, m_level);
    // The two lambdas have different types, so each is wrapped in a std::function to give the
    // conditional one common type. A lesson without a learner has its name line muted.
    auto *who = new TextLabel(name, fonts::text(16), item.student ? std::function<QColor()>([] { return Theme::instance()->colors().text; })
                                                                  : std::function<QColor()>(muted));
    who->setObjectName(QStringLiteral("historyName"));
    who->setElide(true);
    second->addWidget(who, 1);
    // A missing or zero order gets no badge. Order 7 of 20 reads "7/20", and a missing maximum is
    // written as 0.
    if (item.finishedOrder.value_or(0) > 0) {
        auto *badge = new TextLabel(QString::number(*item.finishedOrder) + QStringLiteral("/") + QString::number(item.maxTracks.value_or(0)),
                                    fonts::text(11, 700), muted);
        badge->setObjectName(QStringLiteral("historyOrder"));
        badge->setWordWrap(false);
        badge->setContentsMargins(6, 1, 6, 1);
        badge->setStyleSheet(QStringLiteral("border: 1px solid rgba(128,128,128,120); border-radius: 8px;"));
        second->addWidget(badge);
    }
    texts->addLayout(second);
    layout->addLayout(texts, 1);
    if (item.canBeScored)
        layout->addWidget(new ScoreBell, 0, Qt::AlignVCenter);
    // The id is copied because `item` is a reference that need not live until the tap. Without a
    // router around the page the tap does nothing.
    const qint64 id = item.id;
    row->setOnTap([this, id] {
        if (Router *router = Router::of(this))
            router->push(QStringLiteral("/schedule/calendar/history/") + QString::number(id));
    });
    return row;
}

// Brings the visible parts in line with m_rows, m_isLoading and the window's width. It can run at
// any time and as often as needed, since it rebuilds the state box from nothing and only sets
// values on the rest.
void ScheduleHistory::updateBody()
{
    clearLayout(m_stateLayout);
    const bool empty = m_rows.lessons.isEmpty();
    // An empty list means two things. While a load runs it shows the indicator; afterwards it
    // shows the notice. A setter passes through here twice, from clearRows() and then from
    // fetch(), and the second call decides what is seen.
    if (empty && m_isLoading)
        m_stateLayout->addWidget(new LoadingIndicator);
    else if (empty)
        m_stateLayout->addWidget(new EmptyFolder(QStringLiteral("Нет занятий в этом месяце"), QStringLiteral("Выберите другой период"),
                                                 QMargins(0, 40, 0, 20)));
    m_stateBox->setVisible(empty);
    m_cardBox->setVisible(!empty);
    m_footer->setVisible(m_rows.hasMore());
    // While a further page loads, the rows stay in view and the button alone shows the wait.
    m_more->setIsLoading(m_isLoading);
    // Narrow windows: the controls keep 20 px from the sides and the list runs edge to edge.
    const bool narrow = !wide_layout::atLeast(window()->width());
    // RowsCard is local to the .cpp, so the member is a plain QWidget. The cast holds because the
    // constructor puts nothing but a RowsCard there.
    static_cast<RowsCard *>(m_card)->setRounded(!narrow);
    m_controls->layout()->setContentsMargins(narrow ? 20 : 0, 20, narrow ? 20 : 0, 0);
}
