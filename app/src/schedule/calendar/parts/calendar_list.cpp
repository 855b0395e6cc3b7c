/*
 * Shows a day's lessons as cards grouped under headings by time of day. The list sorts its copy of
 * the lessons by start time, splits them by starting hour and lays each group out in a wrapping
 * row of equal cards. A card paints itself and reports a tap through its callback, which leads
 * back to the list's showEventModal with that lesson. Everything is built in the constructor,
 * including the loading and empty states.
 */
#include "src/schedule/calendar/parts/calendar_list.h"

#include "src/classes/classes.h"
#include "src/classes/date_format.h"
#include "src/schedule/calendar/parts/calendar_timeline_rules.h"
#include "src/shared/empty_folder.h"
#include "src/shared/fonts.h"
#include "src/shared/icons.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "src/shared/wide_layout.h"
#include "toolkit/flow_layout.h"
#include "toolkit/spinner.h"
#include "toolkit/squircle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr char32_t kLock = 0xE897;
constexpr char32_t kGroup = 0xE7EF;
constexpr char32_t kPerson = 0xE7FD;
constexpr char32_t kPersonOff = 0xE510;
constexpr char32_t kFlag = 0xE153;
const QColor kNearBlack = QColor::fromRgba(0xDD000000);

// Both hours are inclusive, and only the starting hour is compared: a lesson from 11:50 to 13:00
// belongs to the part 9 to 11.
struct Part
{
    const char *name;
    int from;
    int to;
};
// The ranges cover 0 to 23 without gap or overlap, so each valid start time falls into exactly one
// part. A gap would drop lessons from the list, an overlap would show them twice. The order here
// is the order on screen.
const Part kParts[] = {{"Раннее утро", 0, 8}, {"Утро", 9, 11}, {"День", 12, 16}, {"Вечер", 17, 20}, {"Поздний вечер", 21, 23}};
} // namespace

CalendarListCard::CalendarListCard(const ScheduleItem &lesson, qreal width, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_lesson(lesson), m_onTap(std::move(onTap))
{
    // The extra 4 below the card hold its shadow, which reaches 3.5 down. The width is rounded
    // down so that a full row of cards does not exceed the space counted for it.
    setFixedSize(qMax(1, int(width)), kHeight + 4);
    setCursor(Qt::PointingHandCursor);
    Theme::watch(this);
}

QString CalendarListCard::orderText() const
{
    // Only a missing order gives no text; an order of 0 is shown, unlike in the driver column.
    if (!m_lesson.student || !m_lesson.finishedOrder)
        return QString();
    return QString::number(*m_lesson.finishedOrder) + QLatin1Char('/') + QString::number(m_lesson.maxTracks.value_or(0));
}

void CalendarListCard::tap()
{
    if (m_onTap)
        m_onTap();
}

void CalendarListCard::mousePressEvent(QMouseEvent *event)
{
    m_press.press(event);
}

void CalendarListCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the card cancels the tap. release() comes first so that the press state
    // is updated in that case too.
    if (m_press.release(event) && rect().contains(event->position().toPoint()))
        tap();
}

void CalendarListCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    const QRectF box(0, 0, width(), kHeight);
    p.setPen(Qt::NoPen);
    // Four overlapping rings, darkest near the card; they go first so that the card's fill covers
    // their inner part.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(box.adjusted(-i / 2.0, -i / 4.0 + 1, i / 2.0, i / 2.0 + 1.5), 5 + i / 2.0, 5 + i / 2.0);
    }
    const QPainterPath shape = squircle::path(box, 5);
    const QColor fill = timeline::lessonColor(m_lesson, dark);
    p.fillPath(shape, fill);
    p.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    p.drawPath(shape);

    // White is the wish for private, cancelled, assigned or learner lessons; boxInk then settles
    // the colour against the actual fill.
    const bool white = m_lesson.isPrivate || m_lesson.isCanceled || m_lesson.isAssigned || m_lesson.student;
    const QColor text = timeline::boxInk(fill, white ? QColor(Qt::white) : (dark ? QColor(255, 255, 255, 179) : kNearBlack));
    const QRectF inner = box.adjusted(8, 8, -8, -8);
    const QFont font = fonts::text(13);
    const QFontMetrics fm(font);
    const qreal lineH = fm.height();
    qreal y = inner.top();
    // Status mark at the right end of the first line.
    QString count;
    IconData icon;
    QColor markColor = Qt::white;
    int size = 14;
    // The first matching case wins, so a private lesson shows the lock even if it has signups.
    if (m_lesson.isPrivate) {
        icon = Icons::rounded(kLock);
    } else if (m_lesson.signupsCount >= 1) {
        count = QString::number(m_lesson.signupsCount);
        icon = Icons::rounded(kGroup);
        markColor = kNearBlack;
    } else if (m_lesson.isAssigned) {
        icon = Icons::rounded(m_lesson.isStudentNotCome ? kPersonOff : kPerson);
    } else {
        icon = Icons::outlined(kFlag);
        markColor = QColor(0x9E, 0x9E, 0x9E);
        size = 13;
    }
    if (markColor != QColor(0x9E, 0x9E, 0x9E)) // the flag is a grey mark, not a text
        markColor = timeline::boxInk(fill, markColor);
    const QFont bold = fonts::text(13, 700);
    const int countW = count.isEmpty() ? 0 : QFontMetrics(bold).horizontalAdvance(count) + 2;
    // Measured from the right edge: with the edge at 192, a count 10 wide and an icon of 14, the
    // mark starts at 168. The head line below gets what is left of it, less a gap of 6.
    const qreal markX = inner.right() - countW - size;
    if (!count.isEmpty()) {
        p.setFont(bold);
        p.setPen(markColor);
        p.drawText(QRectF(markX, y, countW, lineH), Qt::AlignVCenter | Qt::AlignLeft, count);
    }
    Icons::paint(&p, QRectF(markX + countW, y + (lineH - size) / 2, size, size), icon, size, markColor);
    p.setFont(font);
    p.setPen(text);
    QString head = ru_date::Hm(m_lesson.scheduledStart);
    if (m_lesson.driver)
        head += QLatin1Char(' ') + getShortName(m_lesson.driver->name);
    const qreal headRoom = markX - 6 - inner.left();
    p.drawText(QRectF(inner.left(), y, headRoom, lineH), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(head, Qt::ElideRight, int(headRoom)));
    // Leaves a gap of 4, the same as after the learner's line.
    y += lineH + 10 - 6;
    if (m_lesson.student) {
        const QString order = orderText();
        const int orderW = order.isEmpty() ? 0 : fm.horizontalAdvance(order);
        p.setPen(timeline::boxInk(fill, Qt::white));
        // The order text keeps its full width and the name is shortened to fit beside it; the gap
        // of 6 counts only when there is an order.
        const qreal room = inner.width() - orderW - (orderW ? 6 : 0);
        p.drawText(QRectF(inner.left(), y, room, lineH), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(getShortName(m_lesson.student->name), Qt::ElideRight, int(room)));
        if (!order.isEmpty()) {
            p.setPen(text);
            p.drawText(QRectF(inner.right() - orderW, y, orderW, lineH), Qt::AlignVCenter | Qt::AlignRight, order);
        }
        y += lineH + 4;
    }
    // The title takes the second line without a learner and the third with one. It is left out
    // whole when it would pass the card's bottom by more than 2.
    if (!m_lesson.title.isEmpty() && y + lineH <= box.bottom() + 2) {
        p.setPen(text);
        p.drawText(QRectF(inner.left(), y, inner.width(), lineH), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(m_lesson.title, Qt::ElideRight, int(inner.width())));
    }
}

int CalendarList::cardsPerRow(qreal width)
{
    // Widest limit first, since each test relies on the earlier ones having failed. The limits are
    // exclusive: exactly 500 still gives 2 cards.
    if (width > 1000)
        return 5;
    if (wide_layout::widerThan(width))
        return 4;
    if (width > 500)
        return 3;
    return 2;
}

qreal CalendarList::cardWidth(qreal width)
{
    const int n = cardsPerRow(width);
    // Takes off the outer margins, 15 on each side, and the gaps of 15 between cards: a width of
    // 480 with 2 cards gives 217.5, one of 1200 with 5 gives 222. These numbers must match the
    // margins and the FlowLayout spacing in the constructor, or a row wraps too early.
    return (width - 30 - (n - 1) * 15) / n;
}

CalendarList::CalendarList(bool isLoading, qreal width, const QList<ScheduleItem> &events, CalendarCallbacks callbacks,
                           std::optional<int> customDuration, QWidget *parent)
    : QWidget(parent), m_events(events), m_callbacks(std::move(callbacks)), m_customDuration(customDuration)
{
    // Stable, so lessons with the same start keep the order they came in. Sorting before the split
    // makes each part run in time order as well.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const ScheduleItem &a, const ScheduleItem &b) { return a.scheduledStart < b.scheduledStart; });
    setFixedWidth(qMax(1, int(width)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(20);
    if (m_events.isEmpty()) {
        // Loading shows only while there is nothing to list; lessons already present stay visible
        // during a reload.
        if (isLoading) {
            auto *spinner = new Spinner(30, 1, [] { return Theme::instance()->colors().divider; }, this);
            spinner->setObjectName(QStringLiteral("listLoading"));
            spinner->setFixedSize(30, 30);
            column->addSpacing(25);
            column->addWidget(spinner, 0, Qt::AlignHCenter);
            column->addSpacing(25);
        } else {
            column->addWidget(new EmptyFolder(QStringLiteral("Нет занятий в этот день"), QString(), QMargins(0, 40, 0, 20), this));
        }
        return;
    }
    const qreal cw = cardWidth(width);
    for (const Part &part : kParts) {
        QList<ScheduleItem> inPart;
        for (const ScheduleItem &e : std::as_const(m_events)) {
            const int h = e.scheduledStart.time().hour();
            if (h >= part.from && h <= part.to)
                inPart.append(e);
        }
        // A part without lessons gets neither a heading nor an entry in m_parts.
        if (inPart.isEmpty())
            continue;
        const QString name = QString::fromUtf8(part.name);
        m_parts << name;
        auto *block = new QWidget(this);
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 0, 0, 0);
        blockLayout->setSpacing(15);
        blockLayout->addWidget(new TextLabel(name, fonts::montserrat(15, 600),
                                             [] { return Theme::instance()->colors().textMuted; }, block));
        auto *cards = new QWidget(block);
        auto *flow = new FlowLayout(cards, 15, 15);
        flow->setContentsMargins(0, 0, 0, 0);
        // The lambda holds its own copy of the lesson because inPart ends with this pass of the
        // loop. Holding the list itself is fine, as the cards are its descendants and go with it.
        for (const ScheduleItem &e : std::as_const(inPart))
            flow->addWidget(new CalendarListCard(e, cw, [this, e] { showEventModal(e); }, cards));
        blockLayout->addWidget(cards);
        column->addWidget(block);
    }
}

void CalendarList::showEventModal(const ScheduleItem &lesson)
{
    // Hands over the whole sorted day, not just the tapped lesson's part.
    event_dialogs::openLesson(this, lesson, m_customDuration, m_events, m_callbacks);
}
