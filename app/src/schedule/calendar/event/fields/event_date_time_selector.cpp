/*
 * Keeps a lesson's start, length and end consistent while the user changes the first two. The
 * start and m_duration are the source values, and the end is recomputed from them on each change,
 * then shown and passed to m_onChanged together with the start. The constructor derives the length
 * from the given times and displays them without calling m_onChanged. A custom duration replaces
 * the drop-down with a plain number, so m_list and m_fixed are never both set.
 */
#include "src/schedule/calendar/event/fields/event_date_time_selector.h"

#include "src/classes/date_format.h"
#include "src/shared/app_drop_down.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/long_press.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
const QColor kPrimary = QColor::fromRgba(0xFF0098B8);

QWidget *boxed(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fieldBox"));
    box->setFixedHeight(48);
    box->setAttribute(Qt::WA_StyledBackground, true);
    // The id selector keeps the border on the box; a rule without a selector would also reach the
    // child widgets.
    box->setStyleSheet(QStringLiteral("#fieldBox { border: 1px solid rgba(128,128,128,90); border-radius: 10px; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The layout reparents content to the box, whatever parent it was created with.
    row->addWidget(content);
    return box;
}

// Moves along the wall clock: a daylight-saving change never shifts the time of day.
QDateTime addWallMinutes(const QDateTime &t, qint64 minutes)
{
    // Minutes since midnight of t's date, negative when the step goes back past it. For 00:03 and
    // -5 the total is -2, days is -((2 + 1439) / 1440) = -1 and rest is 1438, which gives 23:58 on
    // the day before.
    const qint64 total = t.time().hour() * 60 + t.time().minute() + minutes;
    // Rounds towards minus infinity, as plain integer division would turn -2 / 1440 into 0 and
    // leave rest negative, an invalid time.
    const qint64 days = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    const qint64 rest = total - days * 1440;
    return QDateTime(t.date().addDays(days), QTime(int(rest / 60), int(rest % 60)));
}

TextLabel *caption(const QString &text, QWidget *parent)
{
    return new TextLabel(text, fonts::text(14, 600), [] { return Theme::instance()->colors().textMuted; }, parent);
}
} // namespace

EventDateTimeSelector::EventDateTimeSelector(const QDateTime &startTime, const QDateTime &endTime, OnChanged onChanged,
                                             std::optional<int> customDuration, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_customDuration(customDuration)
{
    m_durations = customDuration ? QList<int>{*customDuration} : QList<int>{45, 60, 90, 120, 180, 240};
    m_startDate = startTime;
    m_endDate = endTime;
    // Taken from dates and clock times, so a lesson over midnight works: 23:30 to 01:00 is 1440 -
    // 1350 = 90 minutes.
    m_duration = int((startTime.date().daysTo(endTime.date()) * 1440 + startTime.time().secsTo(endTime.time()) / 60));
    // An unlisted length, say 75, joins at the end of the list, so indexOf below finds an entry to
    // select.
    if (!m_durations.contains(m_duration))
        m_durations.append(m_duration);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *startColumn = new QVBoxLayout;
    startColumn->setSpacing(6);
    startColumn->addWidget(caption(QStringLiteral("Время начала"), this));
    auto *startRow = new QWidget(this);
    auto *startLayout = new QHBoxLayout(startRow);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->setSpacing(0);
    m_left = new IconButton(Icons::rounded(Icons::chevronLeft), 26, [] { return kPrimary; }, [this] { dateChange(-5); }, startRow);
    m_left->setBoxSize(48);
    new LongPress(m_left, [this] { dateChange(-60); });
    m_start = new TextLabel(QString(), fonts::text(16), [] { return Theme::instance()->colors().text; }, startRow);
    m_start->setAlignment(Qt::AlignCenter);
    m_right = new IconButton(Icons::rounded(Icons::chevronRight), 26, [] { return kPrimary; }, [this] { dateChange(5); }, startRow);
    m_right->setBoxSize(48);
    new LongPress(m_right, [this] { dateChange(60); });
    startLayout->addWidget(m_left);
    startLayout->addWidget(m_start, 1);
    startLayout->addWidget(m_right);
    startColumn->addWidget(boxed(startRow, this));
    row->addLayout(startColumn, 1);

    auto *lengthColumn = new QVBoxLayout;
    lengthColumn->setSpacing(6);
    lengthColumn->addWidget(caption(QStringLiteral("Минут"), this));
    if (!customDuration) {
        m_list = new AppDropDown(this);
        m_list->setFramed(false);
        for (int d : std::as_const(m_durations))
            m_list->addItem(QString::number(d), d);
        m_list->setCurrentIndex(int(m_durations.indexOf(m_duration)));
        // activated fires for a user's choice and not for setCurrentIndex, so selecting the
        // initial length reports nothing.
        connect(m_list, &QComboBox::activated, this, [this](int index) { durationChange(m_list->itemData(index).toInt()); });
        QWidget *box = boxed(m_list, this);
        m_list->setPopupAnchor(box);
        lengthColumn->addWidget(box);
        row->addLayout(lengthColumn, 1);
    } else {
        // The school's fixed length; the box shows the lesson's own length (an edited lesson keeps it).
        m_fixed = new TextLabel(QString::number(m_duration), fonts::text(16),
                                [] { return Theme::instance()->colors().disabled; }, this);
        m_fixed->setAlignment(Qt::AlignCenter);
        QWidget *box = boxed(m_fixed, this);
        box->setFixedWidth(60);
        lengthColumn->addWidget(box);
        // Stretch 0 leaves the spare width to the start column, which has stretch 1.
        row->addLayout(lengthColumn, 0);
    }
    column->addLayout(row);
    m_end = new TextLabel(QString(), fonts::text(14), [] { return Theme::instance()->colors().textMuted; }, this);
    column->addWidget(m_end);
    showValues();
}

QString EventDateTimeSelector::startText() const { return ru_date::Hm(m_startDate) + QLatin1Char(' '); }
QString EventDateTimeSelector::endText() const { return QStringLiteral("Завершение занятия в ") + ru_date::Hm(m_endDate); }
QString EventDateTimeSelector::fixedDurationText() const { return m_fixed ? m_fixed->fullText() : QString(); }

void EventDateTimeSelector::showValues()
{
    m_start->setText(startText());
    m_end->setText(endText());
}

void EventDateTimeSelector::durationChange(int minutes)
{
    m_duration = minutes;
    m_endDate = addWallMinutes(m_startDate, minutes);
    showValues();
    if (m_onChanged)
        m_onChanged(m_startDate, m_endDate);
}

void EventDateTimeSelector::dateChange(int minutes)
{
    m_startDate = addWallMinutes(m_startDate, minutes);
    // Rebuilt from the new start instead of being moved by the same step, so the end stays
    // m_duration after it by the clock.
    m_endDate = addWallMinutes(m_startDate, m_duration);
    showValues();
    if (m_onChanged)
        m_onChanged(m_startDate, m_endDate);
}
