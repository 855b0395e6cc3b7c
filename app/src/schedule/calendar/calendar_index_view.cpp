/*
 * Keeps the loaded month, the selected day and the view settings of the staff calendar, and draws
 * a month grid and a day view from them. The setters store their value and ask m_rebuild for a
 * rebuild; build() then passes the state to the standing widgets and swaps the day view when its
 * inputs differ. fetch() loads the month of the selected day under a cancel token of its own, so a
 * replaced load changes nothing here when its answer comes late. Changes reported by dialogs
 * arrive through the onEvent methods, which show a notice and load the month again.
 */
#include "src/schedule/calendar/calendar_index_view.h"

#include "src/classes/classes.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/calendar/parts/calendar_cells.h"
#include "src/schedule/calendar/parts/calendar_list.h"
#include "src/schedule/calendar/parts/calendar_timeline.h"
#include "src/schedule/calendar/parts/calendar_navbar_buttons.h"
#include "src/schedule/calendar/parts/calendar_title.h"
#include "src/schedule/calendar/parts/driving_history_button.h"
#include "src/shared/dialogs.h"
#include "src/shared/fonts.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/clock.h"
#include "toolkit/flow_layout.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
// Width of the month block on a wide page; below kWide the block takes the page's width instead.
constexpr int kMonthWidth = 380;
// From this width on the blocks stand side by side: at 700 the month takes 380 and the day gets
// the remaining 320.
constexpr int kWide = 700;
const QColor kNotice = QColor::fromRgba(0xFF66BB6A);
} // namespace

// The key is held by reference and used again in the destructor, so it has to outlive the page.
// The standing widgets are made here once; build() fills in what changes.
CalendarIndexView::CalendarIndexView(GlobalKey<CalendarIndexView> &key, QWidget *parent)
    : QWidget(parent), m_key(key), m_selectedDate(Clock::now()), m_refreshController(new RefreshController(this)),
      m_rebuild(this, [this] { build(); })
{
    m_key.attach(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_appBar = new AppBar(QString(), this);
    m_titleWidget = new QWidget(m_appBar);
    auto *titleRow = new QHBoxLayout(m_titleWidget);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    titleRow->addWidget(new TextLabel(QStringLiteral("Расписание"), fonts::montserrat(17, 600),
                                      [] { return Theme::instance()->colors().appBarForeground; }, m_titleWidget));
    m_spinner = new Spinner(15, 1.8, [] { return QColor(Qt::white); }, m_titleWidget);
    m_spinner->setFixedSize(15, 15);
    titleRow->addWidget(m_spinner);
    titleRow->addStretch();
    m_appBar->setTitleWidget(m_titleWidget);
    m_navbar = new CalendarNavbarButtons(m_selectedDate, [this](int count) { onEventsCopied(count); });
    m_history = new DrivingHistoryButton;
    auto *gap = new QWidget;
    gap->setFixedWidth(8);
    m_appBar->setActions({m_navbar, m_history, gap});
    page->addWidget(m_appBar);

    m_scroll = new RefreshScrollArea(m_refreshController, this);
    m_scroll->setOnRefresh([this] { fetch(); });
    // The blocks take the whole width (380 + W − 380); the wheel and the drag still scroll.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_flow = new FlowLayout(m_content);
    m_monthBlock = new QWidget(m_content);
    auto *monthLayout = new QVBoxLayout(m_monthBlock);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    // One callback stores the picked date, the other loads. fetch() reads its month from
    // m_selectedDate, so a date in another month has to be reported before the load is asked for.
    m_cells = new CalendarCells(kMonthWidth, [this](const QDateTime &d) { onDateSelected(d); }, [this] { fetch(); },
                                m_selectedDate, m_events, m_monthBlock);
    monthLayout->addWidget(m_cells);
    monthLayout->addStretch();
    m_flow->addWidget(m_monthBlock);
    m_dayBlock = new QWidget(m_content);
    m_dayLayout = new QVBoxLayout(m_dayBlock);
    m_dayLayout->setContentsMargins(0, 0, 0, 0);
    m_dayLayout->setSpacing(0);
    m_title = new CalendarTitle(m_viewMode, m_selectedDate, {}, [this](int m) { setViewMode(m); },
                                [this](int z) { setZoomIndex(z); }, m_dayBlock);
    m_dayLayout->addWidget(m_title);
    m_dayLayout->addStretch();
    m_flow->addWidget(m_dayBlock);
    m_scroll->setContent(m_content);
    page->addWidget(m_scroll, 1);

    build();
    fetch();
    // Set after fetch(), which clears the flag itself. Set before it together with the month, the
    // flag would make fetch() return at its first check and nothing would load.
    m_firstLoadRunning = true;
    m_firstMonth = m_selectedDate.date();
}

CalendarIndexView::~CalendarIndexView()
{
    // The handlers of a running load hold copies of this token and check it before they touch the
    // page.
    m_cancelToken.cancel();
    m_key.detach(this);
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no arguments.
QList<ScheduleItem> CalendarIndexView::dayEvents() const { return ::dayEvents(m_events, m_selectedDate.date()); }

// isHidden() tells what build() last set, while isVisible() would also be false whenever the page
// itself is not shown.
bool CalendarIndexView::showsSpinner() const { return !m_spinner->isHidden(); }

// Loads the selected month in place of a load still running. With clearFetched the old lessons go
// at once and the first-load shortcut is skipped; otherwise they stay on the page until the answer
// has been read.
void CalendarIndexView::fetch(bool clearFetched)
{
    // Arriving on the page asks for the month again (the route observer) while the page's own
    // first load of that month still runs: that load serves both.
    const QDate asked = m_selectedDate.date();
    // With the first load running for March, a call for March returns here, while a call for April
    // goes on and cancels it.
    if (m_firstLoadRunning && !clearFetched && asked.year() == m_firstMonth.year() && asked.month() == m_firstMonth.month())
        return;
    m_firstLoadRunning = false;
    m_isLoading = true;
    if (clearFetched)
        m_events.clear();
    m_rebuild.request();
    // The old load is cancelled before the member gets a fresh token. The handlers below keep a
    // copy of their own token, so a late answer still sees that its load was replaced.
    m_cancelToken.cancel();
    m_cancelToken = CancelToken();
    const CancelToken token = m_cancelToken;
    const QDate month = m_selectedDate.date();
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule})),
              {{QStringLiteral("year"), QString::number(month.year())},
               {QStringLiteral("month"), QString::number(month.month())}},
              token)
        ->then(
            this,
            [this, token](const http::Response &response) {
                if (token.isCancelled())
                    return;
                // Read whole first: a failure leaves the month shown as it was.
                CalendarMonthAnswer answer = CalendarMonthAnswer::fromJson(response.object());
                m_events = std::move(answer.events);
                // An answer without a lesson length resets it to none, whereas the day bounds
                // below keep their former values when the answer has none.
                m_customDuration = answer.customDuration;
                if (answer.customDayStart)
                    m_customDayStart = *answer.customDayStart;
                if (answer.customDayEnd)
                    m_customDayEnd = *answer.customDayEnd;
            },
            [this, token](const ServiceError &error) {
                if (token.isCancelled() || error.is(ServiceError::Kind::Cancelled))
                    return;
                const QString text = errorText(error, ErrorVariant::Calendar);
                if (!text.isEmpty())
                    showSnackbar(snack::failure(), text, snack::failureIcon());
            })
        ->finally(this, [this, token] {
            // A replaced load leaves the loading mark to the newer one.
            if (token.isCancelled())
                return;
            m_firstLoadRunning = false;
            m_isLoading = false;
            // Reached after success and failure alike, so a pull to refresh also ends when the
            // load fails.
            m_refreshController->refreshCompleted();
            m_rebuild.request();
        });
}

// Redraws from the lessons already loaded; it starts no load, even for a day of another month.
void CalendarIndexView::onDateSelected(const QDateTime &date)
{
    m_selectedDate = date;
    m_rebuild.request();
}

// Common end of the change reports: the notice first, then a fresh load of the selected month.
void CalendarIndexView::changed(const QString &notice)
{
    showSnackbar(kNotice, notice);
    m_firstLoadRunning = false; // a change needs the month as it is now
    fetch();
}

void CalendarIndexView::onEventCreated() { changed(QStringLiteral("Занятие добавлено!")); }
void CalendarIndexView::onEventUpdated() { changed(QStringLiteral("Занятие обновлено!")); }
void CalendarIndexView::onEventDeleted() { changed(QStringLiteral("Занятие удалено!")); }
void CalendarIndexView::onEventCanceled() { changed(QStringLiteral("Занятие отменено!")); }
void CalendarIndexView::onSignupApproved() { changed(QStringLiteral("Заявка принята!")); }
void CalendarIndexView::onEventsCopied(int count)
{
    changed(QStringLiteral("Успешно скопировано занятий: ") + QString::number(count));
}

void CalendarIndexView::setViewMode(int mode)
{
    m_viewMode = mode;
    m_rebuild.request();
}

void CalendarIndexView::setZoomIndex(int index)
{
    m_zoomIndex = index;
    m_rebuild.request();
}

// The leading :: is needed because this member hides the free function, which also takes the icon
// before the text.
void CalendarIndexView::showSnackbar(const QColor &colour, const QString &text, IconData icon)
{
    ::showSnackbar(this, colour, icon, text);
}

void CalendarIndexView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_UNUSED(event);
    // A new width can move the blocks between side by side and stacked, so their sizes are worked
    // out again.
    m_rebuild.request();
}

// Passes the current state to the widgets. The constructor calls it directly, so there is content
// before the first answer; later runs come through m_rebuild.
void CalendarIndexView::build()
{
    const int w = qMax(1, width());
    m_builtWidth = width();
    const bool wide = w >= kWide;
    // At 1000 wide the month gets 380 and the day 620; at 600 both get 600, so the day no longer
    // fits beside the month.
    const int monthWidth = wide ? kMonthWidth : w;
    const int dayWidth = wide ? w - kMonthWidth : w;
    const QList<ScheduleItem> day = dayEvents();

    m_spinner->setVisible(m_isLoading);
    const bool staff = isLoggedIn() && profile_fetch::storedLevel() >= 1;
    m_navbar->setVisible(staff);
    m_navbar->setSelectedDate(m_selectedDate);
    m_navbar->build();
    m_history->build();

    m_monthBlock->setFixedWidth(monthWidth);
    m_cells->update(monthWidth, m_selectedDate, m_events);
    m_dayBlock->setFixedWidth(dayWidth);
    // The title receives the width of the page, not that of the day block.
    m_title->update(m_viewMode, m_selectedDate, day, w);

    QWidget *view = buildDayView(dayWidth);
    // The same pointer back means the view stays as it is. A different one takes its place: the
    // old view leaves the layout now and is deleted once control returns to the event loop.
    if (view != m_dayView) {
        if (m_dayView) {
            m_dayLayout->removeWidget(m_dayView);
            m_dayView->deleteLater();
        }
        m_dayView = view;
        // Index 1 lies between the title and the stretch, which has to stay last to keep the
        // content at the top.
        m_dayLayout->insertWidget(1, m_dayView);
    }
    m_flow->invalidate();
}

// Returns either the standing view or a new one; build() compares the pointer to tell which.
QWidget *CalendarIndexView::buildDayView(int width)
{
    if (profile_fetch::storedLevel() < 1) {
        // The object name marks the label, so repeated rebuilds without access reuse it.
        if (m_dayView && m_dayView->objectName() == QLatin1String("noAccess"))
            return m_dayView;
        auto *text = new TextLabel(QStringLiteral("Нет доступа"), fonts::text(15),
                                   [] { return Theme::instance()->colors().text; });
        text->setObjectName(QStringLiteral("noAccess"));
        text->setAlignment(Qt::AlignCenter);
        text->setContentsMargins(0, 20, 0, 20);
        return text;
    }
    // The day view is made anew only when what it shows changes, so a load that brings the
    // same lessons keeps the time line's sideways position.
    DayViewInputs inputs{m_viewMode, m_zoomIndex, width, window() ? window()->height() : height(),
                         m_selectedDate.date(), dayEvents(), m_customDuration, m_customDayStart, m_customDayEnd,
                         m_viewMode == 1 && m_isLoading, profile_fetch::storedLevel()};
    // The window height is passed to neither view, yet a change of it makes a new one. Loading
    // counts in list mode alone, so the start of a load leaves the time line standing.
    if (m_dayView && m_dayInputs && *m_dayInputs == inputs)
        return m_dayView;
    m_dayInputs = inputs;
    // A dialog may report after the calendar has gone.
    QPointer<CalendarIndexView> self(this);
    CalendarCallbacks callbacks{[self] { if (self) self->onEventCreated(); }, [self] { if (self) self->onEventUpdated(); },
                                [self] { if (self) self->onEventDeleted(); }, [self] { if (self) self->onEventCanceled(); },
                                [self] { if (self) self->onSignupApproved(); }};
    QWidget *view;
    if (m_viewMode == 0)
        view = new CalendarTimeline(width, m_selectedDate, inputs.events, m_customDuration, m_customDayStart,
                                    m_customDayEnd, callbacks, m_zoomIndex, m_dayBlock);
    else
        view = new CalendarList(m_isLoading, width, inputs.events, callbacks, m_customDuration, m_dayBlock);
    view->setObjectName(m_viewMode == 0 ? QStringLiteral("timeline") : QStringLiteral("list"));
    return view;
}
