/*
 * Builds a month as a grid of day cells and turns taps and arrow keys into date selections.
 * update() takes the width, date and lessons from the owner and buildRows() recreates the cells
 * from them. Choices travel the other way: a day in the shown month goes through dayChange(),
 * which reports the date, while another month goes through dateChange(), which also asks for a
 * fetch. The selection does not move by itself; it changes when the owner calls update() with the
 * new date.
 */
#include "src/schedule/calendar/parts/calendar_cells.h"

#include "src/shared/date_change_control.h"
#include "src/shared/fonts.h"
#include "src/shared/readable_text.h"
#include "src/shared/tap_area.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor kAccent = QColor::fromRgba(0xFF0098B9);

class WeekdayRow : public QWidget
{
public:
    explicit WeekdayRow(int cellWidth, QWidget *parent = nullptr) : QWidget(parent), m_cell(cellWidth)
    {
        setFixedHeight(25);
        Theme::watch(this);
    }
    void setCellWidth(int w)
    {
        m_cell = w;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        static const char *names[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(fonts::montserrat(13, 600));
        const ThemeColors &c = Theme::instance()->colors();
        for (int i = 0; i < 7; ++i) {
            // Indexes 5 and 6 are the weekend, drawn in red.
            p.setPen(i >= 5 ? QColor::fromRgba(0xFFF44336) : c.text);
            p.drawText(QRect(i * m_cell, 0, m_cell, 18), Qt::AlignCenter, QString::fromUtf8(names[i]));
        }
        // The text takes the top 18 pixels and this line the last two of the fixed height of 25.
        p.fillRect(QRect(0, 23, 7 * m_cell, 2), c.divider);
    }

private:
    int m_cell;
};

// The week rows: cells in a fixed grid with a thin line under each row.
class WeekRows : public QWidget
{
public:
    WeekRows(int rows, int cellWidth, QWidget *parent = nullptr) : QWidget(parent), m_rows(rows), m_cell(cellWidth)
    {
        // Each row is one pixel taller than a cell. That extra pixel is where the line is painted,
        // so the cells, which are children drawn on top, do not cover it.
        setFixedSize(7 * cellWidth, rows * (CalendarCell::kHeight + 1));
        Theme::watch(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor line = Theme::instance()->colors().divider;
        // Row r ends just before r * (kHeight + 1), so its line is one pixel above that: the first
        // is at y = kHeight, directly under the first row of cells.
        for (int r = 1; r <= m_rows; ++r)
            p.fillRect(QRect(0, r * (CalendarCell::kHeight + 1) - 1, width(), 1), line);
    }

private:
    int m_rows;
    int m_cell;
};

} // namespace

CalendarCell::CalendarCell(qreal width, int learnerCount, int signupCount, int freeCount, const QDate &date,
                           std::function<void()> onTap, bool isSelected, QWidget *parent)
    : TapArea(parent), m_learnerCount(learnerCount), m_signupCount(signupCount), m_freeCount(freeCount), m_date(date),
      m_isSelected(isSelected)
{
    // The width is cut to whole pixels, so cells placed side by side at whole steps do not
    // overlap.
    setFixedSize(int(width), kHeight);
    setOnTap(std::move(onTap));
}

// Today counts as past here, and paintEvent() uses the same comparison for the muted colours.
bool CalendarCell::isPast() const { return m_date <= Clock::now().date(); }
bool CalendarCell::isToday() const { return m_date == Clock::now().date(); }

void CalendarCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = Theme::instance()->isDark();
    const QDate today = Clock::now().date();
    const bool past = m_date <= today;
    if (past)
        p.fillRect(rect(), QColor(0, 0, 0, 3));
    else
        p.fillRect(rect(), dark ? QColor(255, 255, 255, 6) : QColor(Qt::white));
    if (isPressed())
        p.fillRect(rect(), QColor::fromRgba(0x190098B9));
    if (m_date == today) {
        p.setPen(kAccent);
        p.setFont(fonts::montserrat(11, 600));
        p.drawText(QRect(0, 1, width(), 14), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("сегодня"));
    }
    // The number in its box.
    const QFont numberFont = fonts::montserrat(14, 600);
    p.setFont(numberFont);
    const QString number = QString::number(m_date.day());
    const int textW = QFontMetrics(numberFont).horizontalAdvance(number);
    // The box grows with the number but leaves two pixels on each side of the cell. A number 17
    // wide in a cell of 50 gives max(28, 31) = 31; a cell of 30 cuts it to 26.
    const int box = qMin(width() - 4, qMax(28, textW + 14));
    const QRectF boxRect((width() - box) / 2.0, (height() - 28) / 2.0 - 1, box, 28);
    QColor numberColor;
    if (m_isSelected) {
        p.setPen(QPen(kAccent, 1));
        p.setBrush(QColor(0, 0, 0, 6));
        // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp.
        p.drawRoundedRect(boxRect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        numberColor = kAccent;
    } else {
        numberColor = past ? QColor::fromRgba(dark ? 0xFF757575 : 0xFFBDBDBD) : QColor::fromRgba(dark ? 0xFFBDBDBD : 0xFF616161);
    }
    p.setPen(numberColor);
    p.drawText(boxRect, Qt::AlignCenter, number);
    // The ring is painted before the counts because the method returns early on a day with nothing
    // to count.
    if (hasFocus()) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
        KeyboardTap::paintFocusRing(p, this, ring);
    }
    // The counts on one line above the bottom edge.
    struct Count { int n; QColor color; };
    const Count counts[] = {{m_signupCount, QColor::fromRgba(0xFFFF9800)},
                            {m_learnerCount, QColor::fromRgba(0xFF4CAF50)},
                            {m_freeCount, QColor::fromRgba(0xFF9E9E9E)}};
    const QFont countFont = fonts::montserrat(12, 600);
    const QFontMetrics fm(countFont);
    int total = 0;
    int shown = 0;
    // Zero counts are skipped here and again in the drawing loop; the two tests must agree or the
    // line would be off centre.
    for (const Count &c : counts)
        if (c.n > 0) {
            total += fm.horizontalAdvance(QString::number(c.n));
            ++shown;
        }
    if (shown == 0)
        return;
    // A gap of 4 goes between neighbours. Two counts 8 wide make 20, so in a cell of 50 the first
    // starts at 15 and the second at 27, leaving 15 on the right too.
    total += 4 * (shown - 1);
    p.setFont(countFont);
    int x = (width() - total) / 2;
    const int y = height() - 1 - fm.height();
    for (const Count &c : counts) {
        if (c.n <= 0)
            continue;
        const QString t = QString::number(c.n);
        p.setPen(readableText(c.color)); // the orange, green and grey give 2.2–2.8:1 on a light day
        p.drawText(QRect(x, y, fm.horizontalAdvance(t), fm.height()), Qt::AlignCenter, t);
        x += fm.horizontalAdvance(t) + 4;
    }
}

CalendarCells::CalendarCells(qreal width, std::function<void(const QDateTime &)> onDateSelected,
                             std::function<void()> fetch, const QDateTime &selectedDate,
                             const QList<ScheduleItem> &events, QWidget *parent)
    : QWidget(parent), m_width(width), m_onDateSelected(std::move(onDateSelected)), m_fetch(std::move(fetch)),
      m_selectedDate(selectedDate), m_events(events)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 10);
    m_layout->setSpacing(0);
    m_monthHolder = new QWidget(this);
    auto *holder = new QVBoxLayout(m_monthHolder);
    m_month = new DateChangeControl(DateChangeControlType::month, DateChangeControlDarkVariant::dark, selectedDate,
                                    [this](const QDateTime &d) { dateChange(d); }, 0, m_monthHolder);
    holder->addWidget(m_month);
    m_layout->addWidget(m_monthHolder);
    m_weekdays = new WeekdayRow(cellWidth(), this);
    m_layout->addWidget(m_weekdays, 0, Qt::AlignHCenter);
    buildRows();
}

// This overload hides QWidget::update(), so a plain repaint of this widget has to name the base
// class.
void CalendarCells::update(qreal width, const QDateTime &selectedDate, const QList<ScheduleItem> &events)
{
    m_width = width;
    m_selectedDate = selectedDate;
    m_events = events;
    m_month->setDate(selectedDate);
    static_cast<WeekdayRow *>(m_weekdays)->setCellWidth(cellWidth());
    m_weekdays->setFixedWidth(7 * cellWidth());
    buildRows();
}

void CalendarCells::buildRows()
{
    // The selected day is the grid's one Tab stop; a grid that held the focus gives it to the
    // day selected now.
    const bool hadFocus = m_grid && m_grid->isAncestorOf(QApplication::focusWidget());
    // Read again on each rebuild, so a window that changed size gets its new margins with the next
    // update().
    const int spacing = (window() && wide_layout::atLeast(window()->width())) ? 10 : 20;
    m_monthHolder->layout()->setContentsMargins(spacing, spacing, spacing, spacing);
    // A width not yet known or too small is raised to 8 before the cell size is taken from
    // cellWidth().
    m_width = qMax<qreal>(m_width, 8);
    if (m_grid) {
        m_layout->removeWidget(m_grid);
        delete m_grid;
    }
    const int cw = cellWidth();
    m_weekdays->setFixedWidth(7 * cw);
    const QDate shown = m_selectedDate.date();
    const int offset = calendar_grid::firstDayOffset(shown);
    const int days = shown.daysInMonth();
    m_rows = weeksCount();
    auto *grid = new WeekRows(m_rows, cw, this);
    for (int r = 1; r <= m_rows; ++r) {
        for (int c = 1; c <= 7; ++c) {
            // The offset is the column of day 1. With 3, row 1 column 3 gives 7 + 3 - 3 - 6 = 1,
            // and row 2 column 1 gives 14 + 1 - 3 - 6 = 6. Row 1 column 1 gives -1, outside the
            // month, so that place stays empty.
            const int n = 7 * r + c - offset - 6;
            if (n < 1 || n > days)
                continue;
            const QDate date(shown.year(), shown.month(), n);
            const calendar_grid::DayCounts counts =
                m_events.isEmpty() ? calendar_grid::DayCounts{} : calendar_grid::dayCounts(m_events, date);
            auto *cell = new CalendarCell(cw, counts.learnerCount, counts.signupCount, counts.freeCount, date,
                                          [this, n] { dayChange(n); }, date == shown, grid);
            // The cells are placed by hand, without a layout; the extra pixel per row matches the
            // line that WeekRows draws.
            cell->move((c - 1) * cw, (r - 1) * (CalendarCell::kHeight + 1));
            cell->setFocusPolicy(date == shown ? Qt::StrongFocus : Qt::NoFocus);
        }
    }
    // Has to be set before the focus is restored, because cell() searches m_grid.
    m_grid = grid;
    m_layout->addWidget(grid, 0, Qt::AlignHCenter);
    if (hadFocus)
        if (CalendarCell *selected = cell(shown.day()))
            selected->setFocus(Qt::OtherFocusReason);
}

void CalendarCells::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts with Ctrl, Alt or Meta are handed to the base class, which leaves them to the
    // parent, so they do not move the day.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: moveSelection(-1); break;
    // Left and right step by one day, up and down by a week, which is one row of the grid.
    case Qt::Key_Right: moveSelection(1); break;
    case Qt::Key_Up: moveSelection(-7); break;
    case Qt::Key_Down: moveSelection(7); break;
    default: QWidget::keyPressEvent(event); return;
    }
}

void CalendarCells::moveSelection(int days)
{
    const QDate from = m_selectedDate.date();
    const QDate to = from.addDays(days);
    // From 31 March, one day on is 1 April, so the month changes and dateChange() fetches. A week
    // back is 24 March, which stays in the month and goes to dayChange() without a fetch.
    if (to.year() == from.year() && to.month() == from.month())
        dayChange(to.day());
    else
        dateChange(QDateTime(to, QTime(0, 0))); // another month loads
}

void CalendarCells::dayChange(int day)
{
    // The day is combined with the shown year and month and reported at midnight, so it must exist
    // in that month.
    const QDate d(m_selectedDate.date().year(), m_selectedDate.date().month(), day);
    if (m_onDateSelected)
        m_onDateSelected(QDateTime(d, QTime(0, 0)));
}

void CalendarCells::dateChange(const QDateTime &date)
{
    // The date is reported before the fetch starts, so a fetch that reads the owner's selected
    // date sees the new one.
    if (m_onDateSelected)
        m_onDateSelected(date);
    if (m_fetch)
        m_fetch();
}

QList<CalendarCell *> CalendarCells::cells() const
{
    return m_grid ? m_grid->findChildren<CalendarCell *>(Qt::FindDirectChildrenOnly) : QList<CalendarCell *>();
}

CalendarCell *CalendarCells::cell(int day) const
{
    for (CalendarCell *c : cells())
        if (c->date().day() == day)
            return c;
    // A day the shown month does not have, such as 31 in April, gives null, and so does a call
    // before the grid exists.
    return nullptr;
}
