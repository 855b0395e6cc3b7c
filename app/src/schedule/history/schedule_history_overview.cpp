/*
 * Shows a year's lessons month by month as tappable cells and hands the first day of the picked
 * month to the caller. Loading goes through fetch(): it drops the old counts and error, cancels
 * the request still held, starts a new one and asks m_rebuild for a build(). build() draws what
 * the fields hold at that moment: an error, the loading indicator or the grid of cells. The
 * stepper changes m_year and fetches again, while a tap on a cell runs select(), which calls the
 * callback and closes the overlay. A cancelled token tells the handlers of an abandoned request to
 * leave the newer one's state alone.
 */
#include "src/schedule/history/schedule_history_overview.h"

#include "src/classes/date_format.h"
#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/history/schedule_history_state.h"
#include "src/shared/clear_layout.h"
#include "src/shared/date_change_control.h"
#include "src/shared/dialogs.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/loading_indicator.h"
#include "src/shared/surface.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "toolkit/overlay.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One month: its label, framed, raised when it has lessons, with the count's badge.
class MonthCell : public TapArea
{
public:
    // `month` counts from 1, as historyMonthLabel() takes it, while the list of counts starts at
    // 0: build() passes the index plus one.
    MonthCell(int month, int count) : m_month(month), m_count(count)
    {
        setObjectName(QStringLiteral("overviewMonth"));
        setAccessibleName(historyMonthLabel(month));
        // An empty month takes no taps. select() checks the count again, since it is public and
        // can be called without a cell.
        setEnabledTap(count != 0);
        // Room for the badge 3 px outside the cell's top right corner.
        setFixedSize(kWidth, int((kWidth - 5) / 1.618) + 5);
        setPressedOverlay(QColor(0, 0, 0, 20));
    }
    int count() const { return m_count; }
    static constexpr int kWidth = 70;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const bool dark = Theme::of(this)->isDark();
        // The widget is 70 wide and int(65 / 1.618) + 5 = 45 high. Taking off 1, 4, 4 and 1 leaves
        // a cell of 65 by 40, with 4 px free above it and to its right.
        const QRectF cell = QRectF(rect()).adjusted(1, 4, -4, -1);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(cell, 12, 12);
        // The shadow is filled before the cell, so only what sticks out 1.5 px below stays
        // visible.
        if (m_count >= 1) { // raised
            QPainterPath shadow;
            shadow.addRoundedRect(cell.translated(0, 1.5), 12, 12);
            p.fillPath(shadow, QColor(0, 0, 0, 45));
        }
        p.fillPath(path, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
        p.setPen(QPen(dark ? QColor::fromRgba(0xFF141317) : QColor::fromRgba(0xFFBDBDBD), 1));
        p.drawPath(path);
        p.setFont(fonts::text(12, 600));
        p.setPen(m_count != 0 ? (dark ? QColor(Qt::white) : QColor::fromRgba(0xDD000000)) : Theme::of(this)->colors().disabled);
        p.drawText(cell, Qt::AlignCenter, historyMonthLabel(m_month));
        // Qt allows one active painter per widget: this one has to end before the base class may
        // paint its focus look.
        p.end();
        if (hasFocus())
            TapArea::paintEvent(event);
        // A second painter, opened after the base class has painted, keeps the badge on top.
        if (m_count > 0) {
            QPainter b(this);
            b.setRenderHint(QPainter::Antialiasing);
            const QFont font = fonts::text(10, 700);
            const QString text = QString::number(m_count);
            // 4 px on either side of the number, but at least 16, the height: a single narrow
            // digit gets a circle, a longer number a pill.
            const qreal w = qMax<qreal>(16, QFontMetrics(font).horizontalAdvance(text) + 8);
            // The cell ends at x = 66 and starts at y = 4, so the badge ends at 69 and starts at
            // 0: inside the 70 by 45 widget, where it isn't clipped.
            const QRectF badge(cell.right() + 3 - w, cell.top() - 3 - 1, w, 16);
            QPainterPath pill;
            pill.addRoundedRect(badge, 8, 8);
            b.fillPath(pill, QColor::fromRgba(0xFF0098B8));
            b.setFont(font);
            b.setPen(Qt::white);
            b.drawText(badge, Qt::AlignCenter, text);
        }
    }

private:
    int m_month;
    int m_count;
};

} // namespace

QString historyMonthLabel(int month)
{
    return ru_date::monthStandalone(month).left(3).toUpper();
}

ScheduleHistoryOverview::ScheduleHistoryOverview(int year, const std::optional<ScheduleUser> &driver,
                                                 const std::optional<ScheduleUser> &student,
                                                 std::function<void(const QDateTime &)> onSelect, QWidget *parent)
    : QWidget(parent), m_driver(driver), m_student(student), m_onSelect(std::move(onSelect)),
      m_year(QDate(year, 1, 1), QTime(0, 0)), m_body(new QVBoxLayout), m_rebuild(this, [this] { build(); })
{
    setObjectName(QStringLiteral("historyOverview"));
    // The dialog's box is wider: the 220-wide column stands in its middle.
    auto *centre = new QHBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget;
    box->setFixedWidth(220);
    centre->addWidget(box, 0, Qt::AlignHCenter);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stepper sits in the column beside m_body, not inside it, so the clearLayout() in build()
    // leaves it alive.
    m_stepper = new DateChangeControl(DateChangeControlType::year, DateChangeControlDarkVariant::dark, m_year,
                                      [this](const QDateTime &date) {
                                          // Whatever day the stepper gives, fetch() and select()
                                          // read only the year of m_year.
                                          m_year = date;
                                          fetch();
                                      });
    column->addWidget(m_stepper);
    m_body->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_body);
    // Comes last: the build() it asks for uses both m_stepper and m_body.
    fetch();
}

// Closing the dialog abandons a load still running.
ScheduleHistoryOverview::~ScheduleHistoryOverview()
{
    if (m_cancelToken)
        m_cancelToken->cancel();
}

void ScheduleHistoryOverview::fetch()
{
    // Error and counts are dropped together with the switch to loading, so the rebuild never shows
    // the previous year's cells under the new year. select() ignores calls meanwhile, as the list
    // is empty.
    m_error.reset();
    m_isLoading = true;
    m_counts.clear();
    m_rebuild.request();
    if (m_cancelToken)
        m_cancelToken->cancel();
    m_cancelToken = CancelToken();
    ScheduleHistoryQuery selection;
    selection.driver = m_driver;
    selection.student = m_student;
    // The callbacks keep this copy, because m_cancelToken may belong to a later fetch by the time
    // they run.
    const CancelToken token = *m_cancelToken;
    DioClient::get(this)
        ->get(serviceUrl(servicePath({endpoint::schedule, "overview"})), selection.overviewParams(m_year.date().year()), token)
        ->then(
            this,
            [this](const http::Response &response) {
                const QList<int> counts = historyOverviewCounts(response.object());
                // The request is answered, so neither the destructor nor the next fetch() has
                // anything left to cancel.
                m_cancelToken.reset();
                m_counts = counts;
            },
            [this](const ServiceError &error) {
                // A cancellation comes from a newer fetch or from closing the dialog, and is no
                // error to show.
                if (error.is(ServiceError::Kind::Cancelled))
                    return;
                const QString text = errorText(error, ErrorVariant::HistoryOverview);
                // errorText() may give an empty string; the fallback then supplies the message.
                m_error = text.isEmpty() ? error_texts::unknown : text;
            })
        ->finally(this, [this, token] {
            // After stepping from 2024 to 2023 the request for 2024 still ends here. Without this
            // check it would switch off the loading state of the one for 2023.
            if (token.isCancelled())
                return;
            m_isLoading = false;
            m_rebuild.request();
        });
}

void ScheduleHistoryOverview::select(int monthIndex)
{
    // `monthIndex` counts from 0. Indexes outside the list and months without lessons are ignored,
    // and the dialog stays open.
    if (monthIndex < 0 || monthIndex >= m_counts.size() || m_counts.at(monthIndex) == 0)
        return;
    // Index 4 in 2024 gives May 1, 2024 at midnight.
    const QDateTime first(QDate(m_year.date().year(), monthIndex + 1, 1), QTime(0, 0));
    // Callback and route are taken into locals first, so nothing is read from this widget once the
    // callback has run.
    auto onSelect = m_onSelect;
    OverlayRoute *route = OverlayRoute::of(this);
    if (onSelect)
        onSelect(first);
    if (route)
        route->close();
}

void ScheduleHistoryOverview::build()
{
    clearLayout(m_body);
    m_stepper->setDate(m_year);
    if (m_error) {
        m_body->addSpacing(20);
        m_body->addWidget(new ErrorContainer(*m_error));
    }
    // While loading, the indicator stands alone: fetch() has cleared both the error and the
    // counts.
    if (m_isLoading) {
        m_body->addSpacing(77);
        m_body->addWidget(new LoadingIndicator);
        m_body->addSpacing(77);
        return;
    }
    // Empty after a failed load: the error added above is then all there is.
    if (m_counts.isEmpty())
        return;
    m_body->addSpacing(15);
    auto *gridBox = new QWidget;
    // Three cells of 70 and two gaps of 5 make 220, exactly the width of the column's box. A
    // change to one of these needs the others changed too.
    auto *grid = new QGridLayout(gridBox);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(5); // with the badge room: 10 between the cells
    grid->setVerticalSpacing(5);
    for (int i = 0; i < m_counts.size(); ++i) {
        auto *cell = new MonthCell(i + 1, m_counts.at(i));
        // The index is captured by value, as the loop variable is gone when the tap comes. Index
        // 4, May, lands in row 1, column 1.
        cell->setOnTap([this, i] { select(i); });
        grid->addWidget(cell, i / 3, i % 3);
    }
    m_body->addWidget(gridBox);
}

void showHistoryOverview(QWidget *context, int year, const std::optional<ScheduleUser> &driver,
                         const std::optional<ScheduleUser> &student, std::function<void(const QDateTime &)> onSelect)
{
    VeloraDialogOptions options;
    options.alignment = Qt::AlignTop | Qt::AlignHCenter;
    options.contentPadding = QMargins(20, 20, 20, 20);
    // The widget starts loading in its constructor, so the request is already on its way when the
    // dialog is asked for.
    showVeloraDialog(new ScheduleHistoryOverview(year, driver, student, std::move(onSelect)), context,
                     QStringLiteral("Обзор по месяцам"), options);
}
