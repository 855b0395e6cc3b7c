/*
 * Loads the lesson summary for the chosen date and lays it out as one card per driver below a
 * month stepper. A date change goes through onDateChanged() to fetch(), which clears the old
 * result, raises m_generation and sends the request; its callbacks fill m_report or m_error and
 * ask m_rebuild for a build(). build() makes the page's children anew from those fields, apart
 * from the stepper. Crossing the wide layout's threshold in resizeEvent() also asks for a build,
 * since the cards take their corner style from m_wide.
 */
#include "src/schedule/report/calendar_report_view.h"

#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/classes/json_kit.h"
#include "src/schedule/calendar/dialogs/error_block.h"
#include "src/shared/date_change_control.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/clock.h"
#include "toolkit/refresh_scroll_area.h"
#include "toolkit/router/router.h"
#include "toolkit/spinner.h"

#include <QJsonArray>
#include <QVBoxLayout>

CalendarReportView::CalendarReportView(QWidget *parent)
    : QWidget(parent), m_date(Clock::now()), m_refresh(new RefreshController(this)), m_rebuild(this, [this] { build(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ScaffoldUnifed({}, m_refresh, QStringLiteral("Сводка по занятиям"));
    layout->addWidget(m_page);
    // It opens the calendar rather than going back, wherever the page was reached from.
    auto *back = new IconButton(Icons::rounded(Icons::arrowBack), 24,
                                [] { return Theme::instance()->colors().appBarForeground; }, [this] {
                                    // Without a router above this widget the tap does nothing.
                                    if (Router *router = Router::of(this))
                                        router->push(QStringLiteral("/schedule/calendar"));
                                });
    back->setObjectName(QStringLiteral("appBarBack"));
    m_page->appBar()->setLeading(back);
    m_stepper = new DateChangeControl(DateChangeControlType::month, DateChangeControlDarkVariant::dark, m_date,
                                      [this](const QDateTime &date) { onDateChanged(date); });
    // Puts the stepper on the page at once; it needs m_page and m_stepper, both set above. fetch()
    // then asks for the next build with the loading state.
    build();
    fetch();
}

// The next build() replaces the cards, so the pointers are good only until then.
QList<DriverReportDataWidget *> CalendarReportView::cards() const
{
    return m_page->column()->findChildren<DriverReportDataWidget *>();
}

void CalendarReportView::onDateChanged(const QDateTime &date)
{
    // Set before fetch(), which builds the address from m_date.
    m_date = date;
    fetch();
}

void CalendarReportView::fetch()
{
    // Each callback compares its own number with m_generation. Stepping from March to April raises
    // it from 1 to 2, so a late answer for March changes nothing, whichever of the two arrives
    // first.
    const int generation = ++m_generation;
    m_isLoading = true;
    m_error.reset();
    m_report.clear();
    m_rebuild.request();
    // An older path: the date stands in the address itself.
    const QString url = serviceUrl(servicePath({"api/mobile/schedule/summary"}) + QStringLiteral("?date=")
                                   + ru_date::format(m_date, QStringLiteral("y-MM-dd")));
    DioClient::get(this)
        ->get(url)
        ->then(
            this,
            [this, generation](const http::Response &response) {
                if (generation != m_generation)
                    return;
                QList<DriverReportData> report;
                try {
                    const QJsonValue drivers = response.object().value(QStringLiteral("drivers"));
                    // A missing "drivers" counts as an empty list, while an explicit null is
                    // refused like other values that are no list.
                    if (!drivers.isUndefined() && !drivers.isArray())
                        throw FormatException(QStringLiteral("drivers"), QStringLiteral("is not a list"));
                    const QJsonArray items = drivers.toArray();
                    for (qsizetype i = 0; i < items.size(); ++i) {
                        // The index makes the message point at the entry: the third one is
                        // "drivers.2".
                        if (!items.at(i).isObject())
                            throw FormatException(QStringLiteral("drivers.%1").arg(i), QStringLiteral("is not an object"));
                        report.append(DriverReportData::fromJson(items.at(i).toObject()));
                    }
                } catch (const FormatException &e) {
                    // Rethrown as ServiceError, the type the error handler below takes.
                    throw ServiceError::format(QString::fromUtf8(e.what()));
                }
                // Assigned only after the whole list has been read, so a bad entry never leaves
                // half a report.
                m_report = report;
            },
            [this, generation](const ServiceError &error) {
                if (generation != m_generation)
                    return;
                m_report.clear();
                // An empty text leaves m_error unset, and no error block is built.
                const QString text = errorText(error, ErrorVariant::Summary);
                if (!text.isEmpty())
                    m_error = text;
            })
        ->finally(this, [this, generation] {
            // An outdated request must not end the loading state that belongs to the newer one.
            if (generation != m_generation)
                return;
            m_isLoading = false;
            m_rebuild.request();
        });
}

void CalendarReportView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizing fires often, so a rebuild is requested only when the threshold is crossed. The
    // title is simply set each time: centred when narrow, at the side when wide.
    const bool wide = wide_layout::atLeast(width());
    m_page->appBar()->setCenterTitle(!wide);
    if (wide != m_wide) {
        m_wide = wide;
        m_rebuild.request();
    }
}

void CalendarReportView::build()
{
    QList<QWidget *> actions;
    // Loading shows twice: as a spinner in the app bar here and as an indicator in the page below.
    if (m_isLoading) {
        auto *spinner = new Spinner(16, 2, [] { return QColor(Qt::white); });
        spinner->setObjectName(QStringLiteral("reportLoading"));
        actions << spinner;
    }
    m_page->appBar()->setActions(actions);

    QList<QWidget *> children;
    // The date is set again on each build, so the stepper also follows a change made through
    // onDateChanged() directly.
    m_stepper->setDate(m_date);
    children << m_stepper;
    if (m_error) {
        auto *text = new TextLabel(*m_error, fonts::text(15), [this] {
            return Theme::of(this)->isDark() ? QColor::fromRgba(0xFFEF9A9A) : QColor::fromRgba(0xDD000000);
        });
        text->setWordWrap(true);
        auto *block = new ErrorBlock(text);
        block->setObjectName(QStringLiteral("reportError"));
        children << block;
    }
    if (m_isLoading) {
        children << new LoadingIndicator;
    } else {
        for (const DriverReportData &data : std::as_const(m_report))
            children << new DriverReportDataWidget(data, m_wide);
        // The placeholder stands for a month that loaded without drivers; after an error the error
        // block is shown in its place.
        if (m_report.isEmpty() && !m_error)
            children << new EmptyFolder(QStringLiteral("Нет занятий с учениками в этом месяце"), QStringLiteral("Выберите другой период"));
    }
    // The stepper is kept across builds; setChildren deletes the others.
    m_page->setChildren(children);
}
