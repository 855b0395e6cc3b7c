/*
 * Draws a bar with two arrows around a period caption and reports the date that a press asks for.
 * A tap or long press goes through updateValue(), which gets the new date from date_change::step()
 * and passes it to the callback. The control's own date stays put until the holder calls
 * setDate(), which renews the caption and refits its font.
 */
#include "src/shared/date_change_control.h"

#include "src/classes/date_format.h"
#include "src/extensions.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"
#include "toolkit/squircle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace date_change {

QDateTime step(DateChangeControlType type, const QDateTime &date, int direction, bool large)
{
    switch (type) {
    case DateChangeControlType::day:
        return date.addDays(qint64(direction) * (large ? 7 : 1));
    case DateChangeControlType::week:
        // Both steps are whole weeks, so the weekday is kept: a period starting on a Monday moves
        // to another Monday.
        return date.addDays(qint64(direction) * (large ? 28 : 7));
    case DateChangeControlType::month: {
        // Counted from the first of the month, since adding a month to the 31st would be clamped
        // to a shorter month's end. 31 January one step on gives 1 February at midnight.
        const QDate first = QDate(date.date().year(), date.date().month(), 1).addMonths(direction * (large ? 12 : 1));
        return QDateTime(first, QTime(0, 0));
    }
    case DateChangeControlType::year:
        // The result is 1 January at midnight: a large step back from any day of 2024 gives 1
        // January 2019.
        return QDateTime(QDate(date.date().year() + direction * (large ? 5 : 1), 1, 1), QTime(0, 0));
    }
    return date;
}

QString caption(DateChangeControlType type, const QDateTime &date)
{
    const QDate d = date.date();
    switch (type) {
    case DateChangeControlType::day:
        return ru_date::yMMMMd(d);
    case DateChangeControlType::week:
        // The year is that of the first day, so the week from 30 December 2024 to 5 January shows
        // 2024.
        return ru_date::MMMd(d) + QStringLiteral(" – ") + ru_date::MMMd(d.addDays(6)) + QLatin1Char(' ')
            + QString::number(d.year());
    case DateChangeControlType::month:
        return capitalize(ru_date::yMMMM(d));
    case DateChangeControlType::year:
        return QString::number(d.year());
    }
    return {};
}

} // namespace date_change

namespace {
QColor arrowColor() { return QColor::fromRgba(Theme::instance()->isDark() ? 0xFF0098B8 : 0xFF0098B9); }
} // namespace

DateChangeControl::DateChangeControl(DateChangeControlType type, DateChangeControlDarkVariant darkVariant,
                                     const QDateTime &date, std::function<void(const QDateTime &)> onChanged,
                                     qreal elevation, QWidget *parent)
    : QWidget(parent), m_type(type), m_darkVariant(darkVariant), m_date(date), m_onChanged(std::move(onChanged)),
      m_elevation(elevation)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = new IconButton(Icons::rounded(Icons::chevronLeft), 22, arrowColor, [this] { updateValue(-1, false); }, this);
    m_left->setBoxSize(48);
    m_left->setRippleRadius(12);
    new LongPress(m_left, [this] { updateValue(-1, true); });
    m_right = new IconButton(Icons::rounded(Icons::chevronRight), 22, arrowColor, [this] { updateValue(1, false); }, this);
    m_right->setBoxSize(48);
    m_right->setRippleRadius(12);
    new LongPress(m_right, [this] { updateValue(1, true); });
    m_caption = new TextLabel(date_change::caption(type, date), fonts::text(16), [] { return Theme::instance()->colors().text; }, this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(false);
    row->addWidget(m_left);
    row->addWidget(m_caption, 1);
    row->addWidget(m_right);
    connect(Theme::instance(), &Theme::changed, this, &DateChangeControl::applyTheme);
    // The signal comes only on later changes, so the first shadow is set here.
    applyTheme();
}

void DateChangeControl::applyTheme()
{
    surface::setElevation(this, m_elevation, Theme::instance()->colors().shadow);
    update();
}

void DateChangeControl::setDate(const QDateTime &date)
{
    // Does not call the callback, so the holder can call this from within it without a loop.
    m_date = date;
    m_caption->setText(date_change::caption(m_type, date));
    fitCaption();
}

void DateChangeControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCaption();
}

void DateChangeControl::fitCaption()
{
    // With arrows 48 wide, a control of 300 leaves 300 - 48 - 48 - 4 = 200 for the text. The
    // search starts from 16 each time, so the font grows back when room returns, and it stops at
    // 11 whatever the width.
    const int room = width() - m_left->width() - m_right->width() - 4;
    int size = 16;
    while (size > 11 && QFontMetrics(fonts::text(size)).horizontalAdvance(m_caption->fullText()) > room)
        --size;
    if (m_caption->font().pixelSize() != size)
        m_caption->setFont(fonts::text(size));
}

QString DateChangeControl::captionText() const { return m_caption->fullText(); }

void DateChangeControl::updateValue(int direction, bool large)
{
    // m_date is left alone, so two presses without a setDate() between them report the same date.
    if (m_onChanged)
        m_onChanged(date_change::step(m_type, m_date, direction, large));
}

void DateChangeControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::instance()->isDark();
    // The half-pixel inset centres the one-pixel pen within the edge pixels, so the border is not
    // cut off by the widget's bounds.
    const QPainterPath path = squircle::path(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(path, dark ? QColor::fromRgba(0xFF2C2933) : QColor(Qt::white));
    p.setPen(QPen(QColor::fromRgba(dark ? 0xFF171619 : 0xFFBDBDBD), 1));
    p.drawPath(path);
}
