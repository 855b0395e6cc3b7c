/*
 * Paints one instructor's day as a single widget: heading, hour cells and lesson boxes, with no
 * child widgets, and beside it the matching column of hour labels. The constructor turns each
 * lesson into a rectangle once, so m_boxes and m_events share their indexes, and painting, taps
 * and tooltips all rely on that pairing. paintEvent draws the column into a pixmap and then copies
 * from it until the theme or the pixel ratio changes. Taps and tooltips search the boxes from last
 * to first, because the last one painted lies on top. Text lines come from layoutLines, both for
 * painting and for boxLines, so the two agree.
 */
#include "src/schedule/calendar/parts/calendar_driver_column.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/theme.h"
#include "toolkit/clock.h"
#include "toolkit/squircle.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
constexpr char32_t kLock = 0xE897;
constexpr char32_t kGroup = 0xE7EF;
constexpr char32_t kPerson = 0xE7FD;
constexpr char32_t kPersonOff = 0xE510;
constexpr char32_t kFlag = 0xE153;
// The value is read as alpha, red, green, blue: black at alpha 0xDD, so a little of the fill shows
// through.
const QColor kNearBlack = QColor::fromRgba(0xDD000000);

QColor borderColor() { return Theme::instance()->colors().divider; }

// A soft shadow of elevation 4 under a rounded box, drawn in a few translucent rings.
void paintShadow(QPainter &p, const QRectF &box, qreal radius)
{
    p.setPen(Qt::NoPen);
    // The rings overlap, so the shadow is darkest at the box and fades outward. The widest, i = 4,
    // reaches 2 past each side, 0 above and 3.5 below; the narrowest, i = 1, reaches 0.5 at the
    // sides and 2 below.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(box.adjusted(-i / 2.0, -i / 4.0 + 1, i / 2.0, i / 2.0 + 1.5), radius + i / 2.0, radius + i / 2.0);
    }
}
} // namespace

// Everything that depends on size is worked out here and kept: a change of width, hours or lessons
// needs a new column.
CalendarDriverColumn::CalendarDriverColumn(qreal width, qreal rowHeight, const QStringList &hours, const QString &name,
                                           bool isToday, const QList<ScheduleItem> &events, int firstHour,
                                           Options options, QWidget *parent)
    : QWidget(parent), m_width(width), m_rowHeight(rowHeight), m_hours(hours), m_name(name), m_isToday(isToday),
      m_events(events), m_firstHour(firstHour), m_options(std::move(options))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // A width of 120 gives boxes 100 wide, a width of 60 gives boxes 50 wide.
    const qreal margin = width < 80 ? 5 : 10;
    for (const ScheduleItem &e : m_events) {
        const timeline::Box b = timeline::boxFor(e, m_firstHour, m_rowHeight);
        m_boxes.append(QRectF(margin, b.top, width - 2 * margin, b.height));
    }
    // The hour is read once, so the highlight does not move on with the clock while this column
    // lives.
    if (m_isToday)
        m_currentHour = timeline::currentHourLabel(Clock::now().date(), Clock::now());
    setFixedSize(sizeHint());
    // The cached picture holds the old theme's colours; without dropping it, update() would only
    // copy it again.
    connect(Theme::instance(), &Theme::changed, this, [this] {
        m_cache = QPixmap();
        update();
    });
}

QSize CalendarDriverColumn::sizeHint() const
{
    // Rounded up so that a fractional row height does not cut the last row.
    return QSize(qRound(m_width), qCeil(timeline::kHeadingHeight + m_hours.size() * m_rowHeight));
}

// An index out of range gives an empty rectangle.
QRectF CalendarDriverColumn::boxRect(int index) const { return m_boxes.value(index); }

QRectF CalendarDriverColumn::hourRect(int row) const
{
    return QRectF(0, timeline::kHeadingHeight + row * m_rowHeight, m_width, m_rowHeight);
}

// Gives -1 on a day other than today, and also when the current hour is not among the shown
// labels.
int CalendarDriverColumn::highlightedRow() const { return m_currentHour.isEmpty() ? -1 : int(m_hours.indexOf(m_currentHour)); }

void CalendarDriverColumn::tapHour(const QString &label)
{
    if (m_options.onHourClicked)
        m_options.onHourClicked(label);
}

void CalendarDriverColumn::tapAt(const QPointF &pos)
{
    // Backwards, so that of two overlapping boxes the one painted last gets the tap. Boxes without
    // height are skipped here as they are in painting.
    for (int i = int(m_boxes.size()) - 1; i >= 0; --i)
        if (m_boxes[i].height() > 0 && m_boxes[i].contains(pos)) {
            if (m_options.showEventModal)
                m_options.showEventModal(m_events[i]);
            // The tap ends at the box even when no callback is set; it must not fall through to
            // the hour underneath.
            return;
        }
    if (pos.y() < timeline::kHeadingHeight) {
        if (m_options.onTitleTap)
            m_options.onTitleTap();
        return;
    }
    // With rows 60 high, a tap 150 below the heading gives row 2. The upper check is needed
    // because the widget's height is rounded up and can reach slightly past the last row.
    const int row = int((pos.y() - timeline::kHeadingHeight) / m_rowHeight);
    if (row >= 0 && row < m_hours.size())
        tapHour(m_hours[row]);
}

void CalendarDriverColumn::mousePressEvent(QMouseEvent *event)
{
    // QWidget's own handler is not called: it would ignore the press and pass it to the parent.
    m_press.press(event);
}

// release() stands first in the condition so that the press state sees each release, drags
// included. The distance is the sum of both directions: 6 across and 5 down make 11, which is no
// tap.
void CalendarDriverColumn::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag (the time line scrolls) is no tap.
    if (m_press.release(event) && (event->position() - m_press.pressPosition()).manhattanLength() < 10)
        tapAt(event->position());
}

void CalendarDriverColumn::paintEvent(QPaintEvent *event)
{
    // The column changes only with the theme: draw it once and blit it while scrolling.
    const qreal dpr = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
        // The pixmap is sized in device pixels, 240 for a width of 120 at ratio 2. The ratio must
        // be set before the painter opens, so that paintColumn can work in the widget's own
        // coordinates.
        m_cache = QPixmap(size() * dpr);
        m_cache.setDevicePixelRatio(dpr);
        // A new pixmap's content is undefined, and the column paints no background of its own.
        m_cache.fill(Qt::transparent);
        QPainter cachePainter(&m_cache);
        paintColumn(cachePainter, rect());
    }
    QPainter p(this);
    // The target is in widget coordinates but the source is in pixels of the pixmap: at ratio 2
    // the strip at y 50, height 30, is read from y 100, height 60.
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * dpr, QSizeF(event->rect().size()) * dpr));
}

void CalendarDriverColumn::paintColumn(QPainter &p, const QRect &area)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    const ThemeColors &c = Theme::instance()->colors();
    const bool dark = Theme::instance()->isDark();
    const QColor line = borderColor();
    // Heading.
    p.setPen(c.text);
    p.setFont(fonts::montserrat(13, 600));
    p.drawText(QRectF(10, 0, m_width - 20, timeline::kHeadingHeight), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(m_name, Qt::ElideNone, int(m_width - 20)));
    p.fillRect(QRectF(0, timeline::kHeadingHeight - 2, m_width, 2), line);
    p.fillRect(QRectF(m_width - 1, 0, 1, timeline::kHeadingHeight), line);
    // Hour cells.
    const int highlighted = highlightedRow();
    p.setPen(QPen(line, 0.5));
    p.setBrush(Qt::NoBrush);
    for (int r = 0; r < m_hours.size(); ++r) {
        const QRectF cell = hourRect(r);
        if (!cell.intersects(area))
            continue;
        if (r == highlighted)
            p.fillRect(cell, QColor::fromRgba(0x0C0098B8));
        // Drawn after the tint, and inset by half the pen's width so that the line stays inside
        // its cell.
        p.drawRect(cell.adjusted(0.25, 0.25, -0.25, -0.25));
    }
    // Boxes, cut at the column's bottom.
    p.setClipRect(QRectF(0, timeline::kHeadingHeight, m_width, height()).intersected(area));
    // List order decides what lies on top; tapAt and the tooltip search count on it.
    for (int i = 0; i < m_events.size(); ++i) {
        const QRectF &box = m_boxes[i];
        if (box.height() <= 0 || !box.adjusted(-3, -3, 3, 3).intersects(area))
            continue;
        paintBox(p, box, m_events[i], dark);
    }
}

namespace {
// The status mark at the end of a box's first line.
struct StatusMark
{
    IconData icon;
    QString count;
    QColor color = Qt::white;
    int size = 13;
    // The icon plus, if there is a count, its text and a gap of 2: a count 7 wide with an icon of
    // 14 gives 23. The font must be the one paintBox draws the count with.
    qreal width() const { return (count.isEmpty() ? 0 : QFontMetrics(fonts::text(12, 700)).horizontalAdvance(count) + 2) + size; }
};

// The first matching case wins: a private lesson with 3 signups shows the lock and no count.
StatusMark statusMark(const ScheduleItem &lesson, bool whiteText)
{
    StatusMark m;
    if (lesson.isPrivate) {
        m.icon = Icons::rounded(kLock);
    } else if (lesson.signupsCount >= 1) {
        m.count = QString::number(lesson.signupsCount);
        m.icon = Icons::rounded(kGroup);
        m.size = 14;
        m.color = whiteText ? QColor(Qt::white) : kNearBlack;
    } else if (lesson.isAssigned) {
        m.icon = Icons::rounded(lesson.isStudentNotCome ? kPersonOff : kPerson);
    } else {
        m.icon = Icons::outlined(kFlag);
        // paintBox compares with exactly this grey to leave the flag's colour unadjusted, so the
        // two values must change together.
        m.color = QColor(0x9E, 0x9E, 0x9E);
    }
    return m;
}

bool whiteTextOf(const ScheduleItem &lesson, bool dark) { return lesson.isPrivate || lesson.student || dark; }

QString orderText(const ScheduleItem &lesson)
{
    // A missing, zero or negative order gives no text; order 3 of 20 gives "3/20", and a missing
    // total counts as 0.
    if (!lesson.student || lesson.finishedOrder.value_or(0) <= 0)
        return {};
    return QString::number(*lesson.finishedOrder) + QLatin1Char('/') + QString::number(lesson.maxTracks.value_or(0));
}
} // namespace

// Works in three steps: collect the rows, choose spacing for the box's height, then place and
// shorten them. The mark's width is taken from the first row only.
QList<CalendarDriverColumn::BoxLine> CalendarDriverColumn::layoutLines(const QRectF &box, const ScheduleItem &lesson,
                                                                       qreal markWidth) const
{
    using Kind = BoxLine::Kind;
    const QFontMetrics fm(fonts::text(12));
    const qreal lineH = fm.height();
    // The trailing space separates the time from the name when the two are joined into one row.
    const QString start = ru_date::Hm(lesson.scheduledStart) + QLatin1Char(' ');
    const QString name = lesson.student ? getShortName(lesson.student->name) : QString();
    QList<BoxLine> rows{{Kind::Start, {}, start, {}}};
    if (lesson.student)
        rows.append({Kind::Learner, {}, name, orderText(lesson)});
    if (!lesson.title.isEmpty())
        rows.append({Kind::Note, {}, lesson.title, {}});
    // The box's own spacing (8 inside, 10 between) where everything fits; a short box closes the
    // gaps, then puts the learner beside the start, and cuts what still does not fit.
    const auto needed = [lineH](qsizetype n, qreal gap) { return n * lineH + (n - 1) * gap; };
    qreal pad = 8, gap = 10;
    if (needed(rows.size(), gap) > box.height() - 2 * pad) {
        gap = 2;
        if (lesson.student && needed(rows.size(), gap) > box.height() - 4) {
            // With a learner set, rows[1] is the learner's row; its right-hand part must be taken
            // over before the row is removed.
            rows[0] = {Kind::StartAndLearner, {}, start + name, rows[1].right};
            rows.removeAt(1);
        }
        pad = qBound(2.0, (box.height() - needed(rows.size(), gap)) / 2, 8.0);
    }
    const QRectF inner = box.adjusted(8, pad, -8, -pad);
    qsizetype shown = 0;
    for (qreal y = inner.top(); shown < rows.size(); y += lineH + gap, ++shown) {
        // The first row is placed even in a box too low for it, so there is at least one line. The
        // 0.5 absorbs fractions in the heights.
        if (shown > 0 && y + lineH > inner.bottom() + 0.5)
            break;
        rows[shown].rect = QRectF(inner.left(), y, inner.width(), lineH);
    }
    // Must be read before the resize, which makes both numbers equal.
    const bool cut = shown < rows.size();
    rows.resize(shown);
    const QString ellipsis(QChar(0x2026));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        BoxLine &line = rows[i];
        if (i == 0 && markWidth > 0)
            line.rect.setRight(inner.right() - markWidth - 4);
        const qreal rightW = line.right.isEmpty() ? 0 : fm.horizontalAdvance(line.right) + 6;
        const qreal room = qMax<qreal>(0, line.rect.width() - rightW);
        // The last visible line gets an ellipsis even if its own text fits, as a sign that whole
        // rows are left out. Room for the sign is set aside first, and it is not added twice.
        if (cut && i == rows.size() - 1) {
            QString text = fm.elidedText(line.text, Qt::ElideRight, int(room) - fm.horizontalAdvance(ellipsis));
            if (!text.endsWith(ellipsis))
                text = text.trimmed() + ellipsis;
            line.text = text;
        } else {
            line.text = fm.elidedText(line.text, Qt::ElideRight, int(room));
        }
    }
    return rows;
}

QList<CalendarDriverColumn::BoxLine> CalendarDriverColumn::boxLines(int index) const
{
    // Columns up to 80 wide draw no text, as in paintBox, so there are no lines to report.
    if (index < 0 || index >= m_events.size() || m_width <= 80)
        return {};
    const ScheduleItem &lesson = m_events[index];
    const qreal mark = m_width > 50 ? statusMark(lesson, whiteTextOf(lesson, Theme::instance()->isDark())).width() : 0;
    return layoutLines(m_boxes[index], lesson, mark);
}

// Uses the full name where the box has the short one, so it also serves columns too narrow for
// text.
QString CalendarDriverColumn::boxToolTip(int index) const
{
    if (index < 0 || index >= m_events.size())
        return {};
    const ScheduleItem &lesson = m_events[index];
    QStringList parts{ru_date::Hm(lesson.scheduledStart) + QStringLiteral(" – ") + ru_date::Hm(lesson.scheduledEnd)};
    if (lesson.student) {
        const QString order = orderText(lesson);
        parts << lesson.student->name + (order.isEmpty() ? QString() : QStringLiteral(", ") + order);
    }
    if (!lesson.title.isEmpty())
        parts << lesson.title;
    return parts.join(QLatin1Char('\n'));
}

bool CalendarDriverColumn::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (int i = int(m_boxes.size()) - 1; i >= 0; --i)
            if (m_boxes[i].height() > 0 && m_boxes[i].contains(help->pos())) {
                // With the box's rectangle given, Qt hides the tip once the cursor leaves that
                // box, so a neighbour can show its own.
                QToolTip::showText(help->globalPos(), boxToolTip(i), this, m_boxes[i].toAlignedRect());
                return true;
            }
        QToolTip::hideText();
        // Ignoring the event lets a parent widget offer its tooltip where no box is hit.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void CalendarDriverColumn::paintBox(QPainter &p, const QRectF &box, const ScheduleItem &lesson, bool dark) const
{
    const QColor fill = timeline::lessonColor(lesson, dark);
    const QPainterPath shape = squircle::path(box, 5);
    paintShadow(p, box, 5);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    const bool whiteText = whiteTextOf(lesson, dark);
    // Above 80 the box has text and the mark at its right; below 80 only the mark, centred. At
    // exactly 80 neither flag is set and the mark stands at the left. At 50 or less the mark is
    // dropped too.
    const bool wide = m_width > 80;
    const bool narrow = m_width < 80;
    const QRectF inner = box.adjusted(8, 8, -8, -8);
    p.save();
    // The new clip replaces the old one, so it is first intersected with it; otherwise a box could
    // paint over the heading. The restore at the end gives the next box room for its shadow.
    p.setClipRect(box.intersected(p.clipBoundingRect()), Qt::ReplaceClip);
    const QFont small = fonts::text(12);
    const qreal lineH = QFontMetrics(small).height();
    StatusMark mark = statusMark(lesson, whiteText);
    if (mark.color != QColor(0x9E, 0x9E, 0x9E))
        mark.color = timeline::boxInk(fill, mark.color);
    const QList<BoxLine> lines = wide ? layoutLines(box, lesson, m_width > 50 ? mark.width() : 0) : QList<BoxLine>{};
    // Row 1: the start and the status mark.
    if (m_width > 50) {
        const qreal markW = mark.width();
        // Follows the first text line, whose padding may have been reduced, so that mark and start
        // time stay level.
        const qreal y = lines.isEmpty() ? inner.top() : lines.first().rect.top();
        const qreal x = wide ? inner.right() - markW : (narrow ? box.center().x() - markW / 2 : inner.left());
        const int countW = int(markW) - mark.size;
        if (!mark.count.isEmpty()) {
            p.setFont(fonts::text(12, 700));
            p.setPen(mark.color);
            p.drawText(QRectF(x, y, countW, lineH), Qt::AlignVCenter | Qt::AlignLeft, mark.count);
        }
        Icons::paint(&p, QRectF(x + countW, y + (lineH - mark.size) / 2, mark.size, mark.size), mark.icon, mark.size,
                     mark.color);
    }
    p.setFont(small);
    // A cancelled lesson turns its note white but not its start time; the learner's line keeps the
    // white default below.
    const bool whiteNote = lesson.isPrivate || lesson.isCanceled || lesson.student;
    for (const BoxLine &line : lines) {
        QColor pen = Qt::white;
        if (line.kind == BoxLine::Kind::Start || line.kind == BoxLine::Kind::StartAndLearner)
            pen = whiteText ? QColor(Qt::white) : kNearBlack;
        else if (line.kind == BoxLine::Kind::Note)
            pen = whiteNote ? QColor(Qt::white) : (dark ? QColor(255, 255, 255, 179) : kNearBlack);
        p.setPen(timeline::boxInk(fill, pen));
        p.drawText(line.rect, Qt::AlignVCenter | Qt::AlignLeft, line.text);
        if (!line.right.isEmpty())
            p.drawText(line.rect, Qt::AlignVCenter | Qt::AlignRight, line.right);
    }
    p.restore();
}

CalendarHourColumn::CalendarHourColumn(qreal rowHeight, const QStringList &hours, bool isToday, QWidget *parent)
    : QWidget(parent), m_rowHeight(rowHeight), m_hours(hours)
{
    if (isToday)
        m_currentHour = timeline::currentHourLabel(Clock::now().date(), Clock::now());
    setFixedSize(timeline::kHourColumnWidth, qCeil(timeline::kHourHeadingHeight + hours.size() * rowHeight));
    Theme::watch(this);
}

int CalendarHourColumn::highlightedRow() const { return m_currentHour.isEmpty() ? -1 : int(m_hours.indexOf(m_currentHour)); }

void CalendarHourColumn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors &c = Theme::instance()->colors();
    const QColor line = borderColor();
    p.fillRect(rect(), c.background);
    p.fillRect(QRectF(0, timeline::kHourHeadingHeight - 2, width(), 2), line);
    const QFont hoursFont = fonts::text(13, 500);
    const QFont minutesFont = fonts::text(10, 600);
    const int highlighted = highlightedRow();
    for (int r = 0; r < m_hours.size(); ++r) {
        const QRectF cell(0, timeline::kHourHeadingHeight + r * m_rowHeight, timeline::kHourColumnWidth, m_rowHeight);
        if (r == highlighted)
            p.fillRect(cell, QColor::fromRgba(0x260098B8));
        p.setPen(QPen(line, 0.5));
        p.drawRect(cell.adjusted(0.25, 0.25, -0.25, -0.25));
        // Expects labels of the form "09:00": two digits, one separator, two digits.
        const QString hh = m_hours[r].left(2);
        const QString mm = m_hours[r].mid(3, 2);
        const int hw = QFontMetrics(hoursFont).horizontalAdvance(hh);
        const int mw = QFontMetrics(minutesFont).horizontalAdvance(mm);
        // Centres hours, a gap of 3 and minutes as one group: in a cell 60 wide, with 16 and 12 of
        // text, it starts at 14.5.
        const qreal x = cell.left() + (cell.width() - hw - 3 - mw) / 2;
        p.setFont(hoursFont);
        p.setPen(c.text);
        p.drawText(QRectF(x, cell.top(), hw, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, hh);
        p.setFont(minutesFont);
        p.setPen(c.textMuted); // the disabled colour does not read as text
        p.drawText(QRectF(x + hw + 3, cell.top(), mw, cell.height()), Qt::AlignVCenter | Qt::AlignLeft, mm);
    }
}
