/*
 * Lays out one day as hour rows and instructor columns, all of it in the constructor. Lessons are
 * first grouped and the hour window found, because row height depends on the number of rows and
 * column width on the number of groups. The columns then stand side by side on a plain widget
 * inside a scroll area, whose hidden bar is tied to the visible one above. Taps come back through
 * onHourClicked and showEventModal, which hand the stored lessons and callbacks to the event
 * dialogs.
 */
#include "src/schedule/calendar/parts/calendar_timeline.h"

#include "src/classes/classes.h"
#include "src/schedule/calendar/calendar_month.h"
#include "src/schedule/calendar/parts/calendar_driver_column.h"
#include "src/shared/theme.h"
#include "src/profile/classes/profile_fetch.h"
#include "toolkit/clock.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {
// The thumb at 10 % of the theme's ink over a fainter track: black on light, white on dark.
QString barStyle(bool dark)
{
    const QString ink = dark ? QStringLiteral("255,255,255") : QStringLiteral("0,0,0");
    // The ink fills both %1 places, then %2 is the track's alpha and %3 the handle's. Alpha counts
    // to 255, so the light handle's 26 is about 10 %.
    return QStringLiteral(
               "QScrollBar:horizontal { height: 36px; background: rgba(%1,%2); border: none; margin: 0; }"
               "QScrollBar::handle:horizontal { background: rgba(%1,%3); border-radius: 10px; min-width: 100px; margin: 6px 2px; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; background: none; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
        .arg(ink)
        .arg(dark ? 10 : 8)
        .arg(dark ? 46 : 26);
}
} // namespace

CalendarTimeline::CalendarTimeline(qreal width, const QDateTime &selectedDate, const QList<ScheduleItem> &events,
                                   std::optional<int> customDuration, const QString &customDayStart,
                                   const QString &customDayEnd, CalendarCallbacks callbacks, int zoomIndex,
                                   QWidget *parent)
    : QWidget(parent), m_width(width), m_selectedDate(selectedDate), m_events(events),
      m_customDuration(customDuration), m_customDayStart(customDayStart), m_customDayEnd(customDayEnd),
      m_callbacks(std::move(callbacks)), m_zoomIndex(zoomIndex)
{
    m_type = timelineTypeFor(profile_fetch::storedLevel());
    m_drivingRangeValues = timeline::driverGroups(m_events);
    m_window = timeline::hourWindow(m_events, m_customDayStart, m_customDayEnd);

    // Without a parent there is no window to measure, so the given width and a height of 720 stand
    // in.
    const QWidget *win = parent ? parent->window() : nullptr;
    const int windowWidth = win ? win->width() : int(width);
    const int windowHeight = win ? win->height() : 720;
    m_rowHeight = timeline::rowHeight(windowWidth, windowHeight, m_window.rows());
    const bool admin = m_type == CalendarTimelineType::admin;
    // The extra one is the column for lessons without an instructor. With a width of 860 and three
    // groups, (860 - 60) / 4 gives columns of 200, unless the minimum is larger.
    const int columnsCounted = admin ? int(m_drivingRangeValues.size()) + 1 : 1;
    m_columnWidth = timeline::columnWidth(width, columnsCounted, timeline::minColumnWidth(windowWidth, m_zoomIndex));

    const bool isToday = m_selectedDate.date() == Clock::now().date();
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_bar = new QScrollBar(Qt::Horizontal, this);
    m_bar->setObjectName(QStringLiteral("timelineScrollBar"));
    m_bar->setStyleSheet(barStyle(Theme::instance()->isDark()));
    // The bar is the connection's context, so the connection ends with it and the captured pointer
    // is not used afterwards.
    connect(Theme::instance(), &Theme::changed, m_bar, [bar = m_bar] { bar->setStyleSheet(barStyle(Theme::instance()->isDark())); });
    m_bar->setFixedHeight(kScrollBarThickness);
    grid->addWidget(m_bar, 0, 1);
    auto *corner = new QWidget(this);
    corner->setFixedSize(timeline::kHourColumnWidth, kScrollBarThickness);
    grid->addWidget(corner, 0, 0);
    m_hourColumn = new CalendarHourColumn(m_rowHeight, m_window.hours, isToday, this);
    grid->addWidget(m_hourColumn, 1, 0, Qt::AlignTop);

    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    // The policy only hides the area's own bar. That bar still holds the scroll position, and
    // m_bar drives it from above.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setWidgetResizable(false);
    m_area->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below hands it to the scroll area, which then
    // deletes it along with the columns.
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    const int firstHour = m_window.firstHour;
    const auto open = [this](const ScheduleItem &lesson) { showEventModal(lesson); };
    if (admin) {
        const int shown = qMin<int>(m_drivingRangeValues.size(), timeline::kMaxDriverColumns);
        for (int i = 0; i < shown; ++i) {
            const QList<ScheduleItem> &group = m_drivingRangeValues[i];
            // Both first() and the dereference rely on driverGroups(): its groups hold at least
            // one lesson, and each lesson in them has a driver. The copy is captured by value, so
            // the tap handler does not depend on this loop's variables.
            const ScheduleUser driver = *group.first().driver;
            CalendarDriverColumn::Options options;
            options.onHourClicked = [this, driver](const QString &hour) { onHourClicked(hour, driver); };
            options.showEventModal = open;
            options.onTitleTap = [] {};
            m_columns.append(new CalendarDriverColumn(m_columnWidth, m_rowHeight, m_window.hours, getShortName(driver.name),
                                                      isToday, group, firstHour, options, row));
        }
        CalendarDriverColumn::Options empty;
        // A tap here passes no instructor to the create dialog, unlike the columns above, which
        // pass their own.
        empty.onHourClicked = [this](const QString &hour) { onHourClicked(hour, std::nullopt); };
        empty.showEventModal = open;
        // Lessons without an instructor stand in the empty column.
        m_columns.append(new CalendarDriverColumn(m_columnWidth, m_rowHeight, m_window.hours, QString(), isToday,
                                                  timeline::withoutDriver(m_events), firstHour, empty, row));
    } else {
        // Without a stored profile this stays a default user and the column's name stays empty,
        // but the column is still built.
        ScheduleUser self;
        QString name;
        if (const auto profile = profile_fetch::storedOrNone()) {
            self.id = profile->id;
            self.name = profile->name;
            name = profile->name;
        }
        self.image.clear();
        CalendarDriverColumn::Options options;
        options.onHourClicked = [this, self](const QString &hour) { onHourClicked(hour, self); };
        options.showEventModal = open;
        // value(0) gives an empty list when no lesson has an instructor, where indexing would
        // fail.
        m_columns.append(new CalendarDriverColumn(m_columnWidth, m_rowHeight, m_window.hours, name, isToday,
                                                  m_drivingRangeValues.value(0), firstHour, options, row));
    }
    // The row has no layout, so the columns are placed by hand; x ends as their total width and
    // also sets the scroll range below.
    int x = 0;
    for (CalendarDriverColumn *c : std::as_const(m_columns)) {
        c->move(x, 0);
        x += c->width();
    }
    // The columns share one row height and one list of hours, so the first one's height serves for
    // the row.
    const int columnsHeight = m_columns.isEmpty() ? 0 : m_columns.first()->height();
    // The size is set before setWidget(), since the area would otherwise fall back on the size
    // hint, which a widget without a layout does not have.
    row->resize(x, columnsHeight);
    m_area->setWidget(row);
    m_area->setFixedHeight(columnsHeight);
    grid->addWidget(m_area, 1, 1, Qt::AlignTop);
    setFixedWidth(qMax(1, int(width)));
    setFixedHeight(kScrollBarThickness + qMax(columnsHeight, m_hourColumn->height()));

    // The two bars follow each other both ways. This does not loop, because setValue() emits
    // valueChanged only when the value really changes.
    QScrollBar *inner = m_area->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, m_bar, [this](int min, int max) {
        m_bar->setRange(min, max);
        m_bar->setPageStep(m_area->viewport()->width());
    });
    connect(inner, &QScrollBar::valueChanged, m_bar, &QScrollBar::setValue);
    connect(m_bar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
    // A first range for the time before the area is laid out; rangeChanged replaces it later. With
    // a width of 860 and columns totalling 1200, it runs from 0 to 400 with a page of 800.
    m_bar->setRange(0, qMax(0, x - int(width - timeline::kHourColumnWidth)));
    m_bar->setPageStep(int(width - timeline::kHourColumnWidth));
}

void CalendarTimeline::onHourClicked(const QString &hour, const std::optional<ScheduleUser> &driver)
{
    // Expects the "HH:mm" form of the window's hour labels: "09:30" splits at the colon into 9 and
    // 30, and the lesson starts at that time on the selected date.
    const qsizetype colon = hour.indexOf(QLatin1Char(':'));
    const int h = hour.left(colon).toInt();
    const int m = hour.mid(colon + 1).toInt();
    const QDateTime start(m_selectedDate.date(), QTime(h, m));
    event_dialogs::openCreate(this, start, driver, m_customDuration, m_events, m_callbacks);
}

void CalendarTimeline::showEventModal(const ScheduleItem &lesson)
{
    event_dialogs::openLesson(this, lesson, m_customDuration, m_events, m_callbacks);
}
