/*
 * Edits a work day as start and end minutes plus an optional lesson length, then posts all three
 * as school options in one request. The constructor parses the stored texts through WorkdayTimes
 * and creates the fixed widgets. The steppers and length controls change m_times, m_anyLength or
 * m_duration and then call build(), which copies that state back into the labels, the length row
 * and the footer. saveOption() follows the same path with m_saving and m_error. On success it
 * hands the written values to the callback and then closes the surrounding route.
 */
#include "src/schedule/config/dialogs/workday_config.h"

#include "src/classes/dio_client.h"
#include "src/classes/service_path.h"
#include "src/classes/error_text.h"
#include "src/schedule/config/dialogs/option_dialogs.h"
#include "src/shared/app_segmented_control.h"
#include "src/shared/clear_layout.h"
#include "src/shared/error_container.h"
#include "src/shared/fonts.h"
#include "src/shared/icon_button.h"
#include "src/shared/primary_button.h"
#include "src/shared/surface.h"
#include "src/shared/theme.h"
#include "toolkit/focus_chain.h"
#include "toolkit/long_press.h"
#include "toolkit/overlay.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// The last minute of the day, 1439. Both step rules accept it, so 23:59 read from a stored text is
// a valid position.
constexpr int kLastMinute = 23 * 60 + 59;

std::optional<int> minutesOf(const std::optional<QString> &text)
{
    // The pattern fixes the digit counts but not the ranges: "24:00" and "12:75" match here and
    // are turned away by the check on hour and minute. "8:05" gives 8 * 60 + 5 = 485.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    if (!text)
        return std::nullopt;
    const QRegularExpressionMatch m = form.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return hour * 60 + minute;
}
} // namespace

WorkdayTimes WorkdayTimes::from(const std::optional<QString> &start, const std::optional<QString> &end)
{
    const auto s = minutesOf(start);
    const auto e = minutesOf(end);
    WorkdayTimes times;
    // Texts that are not hours and minutes open the day at 08:00 and 20:00.
    if ((start && !s) || (end && !e))
        return times;
    // Reached when each text is either absent or readable, so a missing side gets its own default
    // while the other is kept: no start with an end of "18:30" gives 480 and 1110. One unreadable
    // text instead resets both sides.
    times.start = s.value_or(8 * 60);
    times.end = e.value_or(20 * 60);
    return times;
}

void WorkdayTimes::onStartChange(int minutes)
{
    const int candidate = start + minutes;
    // The start may equal the end but not pass it. With the end at 20:00, a start of 19:30 moved
    // by 60 gives 1230, above 1200, so it becomes 0 instead of stopping at the end.
    start = candidate >= 0 && candidate <= kLastMinute && candidate <= end ? candidate : 0;
}

void WorkdayTimes::onEndChange(int minutes)
{
    const int candidate = end + minutes;
    // Mirrors the start rule with 1435 as the fallback. From 23:30 a step of 60 gives 1470, past
    // the day, and lands on 23:55. From 08:00 with the start also at 08:00, a step of -5 lands
    // there too.
    end = candidate >= 0 && candidate <= kLastMinute && candidate >= start ? candidate : 23 * 60 + 55;
}

QString WorkdayTimes::text(int minutes)
{
    // Both parts are padded to two digits, so 485 becomes "08:05". The labels and the request
    // share this form, and minutesOf() can read it back.
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

WorkdayConfig::WorkdayConfig(Callback callback, std::optional<QString> start, std::optional<QString> end,
                             std::optional<int> length, QWidget *parent)
    : QWidget(parent), m_callback(std::move(callback)), m_duration(length), m_times(WorkdayTimes::from(start, end))
{
    // A stored length outside the preset list joins it at the end, so build() can find and select
    // it: 75 follows 240. Zero and a missing value both stand for any length and add nothing.
    if (length && *length != 0 && !m_lengths.contains(*length))
        m_lengths << *length;
    m_anyLength = !length || *length == 0;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const auto textColor = [this] { return Theme::of(this)->colors().text; };
    auto *intro = new TextLabel(
        QStringLiteral("Определите время, которое будет отображаться на графике и в которое можно назначать занятия"),
        fonts::text(15), textColor);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto *times = new QHBoxLayout;
    times->setSpacing(12);
    // Builds one captioned stepper. The label goes out through a pointer to the member because
    // build() rewrites its text later. A tap moves by 5 minutes and a long press by 60, both
    // through the same callback.
    const auto stepper = [this, textColor](const QString &caption, TextLabel **label, std::function<void(int)> move) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(new TextLabel(caption, fonts::text(14, 600), textColor));
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("stepperCard"));
        card->setStyleSheet(QStringLiteral("#stepperCard{border:1px solid rgba(128,128,128,0.4);border-radius:10px;}"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(4, 2, 4, 2);
        auto *less = new IconButton(Icons::rounded(Icons::chevronLeft), 24, textColor, [move] { move(-5); });
        new LongPress(less, [move] { move(-60); });
        auto *more = new IconButton(Icons::rounded(Icons::chevronRight), 24, textColor, [move] { move(5); });
        new LongPress(more, [move] { move(60); });
        *label = new TextLabel(QString(), fonts::text(16, 600), textColor);
        (*label)->setAlignment(Qt::AlignCenter);
        row->addWidget(less);
        row->addWidget(*label, 1);
        row->addWidget(more);
        box->addWidget(card);
        return box;
    };
    times->addLayout(stepper(QStringLiteral("Время от"), &m_startText, [this](int m) { onStartChange(m); }));
    times->addLayout(stepper(QStringLiteral("Время до"), &m_endText, [this](int m) { onEndChange(m); }));
    layout->addLayout(times);

    auto *caption = new TextLabel(QStringLiteral("Продолжительность занятия (минут)"), fonts::text(14, 600), textColor);
    caption->setElide(true);
    layout->addWidget(caption);
    layout->addWidget(new AppSegmentedControl(
        {{{}, QStringLiteral("Любая"), 0}, {{}, QStringLiteral("Фиксированная"), 1}},
        [this](const QVariant &value) { setAnyLength(value.toInt() == 0); }, m_anyLength ? 0 : 1));
    auto *lengthHolder = new QWidget;
    m_lengthBox = new QVBoxLayout(lengthHolder);
    m_lengthBox->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lengthHolder);
    m_footer = new OptionApplyFooter(48, [this] { saveOption(); });
    layout->addWidget(m_footer);
    setFixedWidth(420);
    // Has to come last: build() writes to both time labels, the length box and the footer, which
    // must exist by then.
    build();
}

void WorkdayConfig::onStartChange(int minutes)
{
    m_times.onStartChange(minutes);
    build();
}

void WorkdayConfig::onEndChange(int minutes)
{
    m_times.onEndChange(minutes);
    build();
}

void WorkdayConfig::setAnyLength(bool any)
{
    // Going back to a fixed length starts from 90 whatever was picked before: 60, then any, then
    // fixed gives 90. The 0 stored for any length is treated like an empty value when saving.
    m_anyLength = any;
    m_duration = any ? 0 : 90;
    build();
}

void WorkdayConfig::durationChange(int minutes)
{
    m_duration = minutes;
    build();
}

void WorkdayConfig::saveOption()
{
    if (m_saving)
        return; // one write per press while it runs
    m_saving = true;
    m_error.reset();
    build();
    // The values are taken at the press and captured by the success handler, so the callback
    // receives what was sent even if a stepper moves m_times while the request runs.
    const QString start = WorkdayTimes::text(m_times.start);
    const QString end = WorkdayTimes::text(m_times.end);
    // Zero and empty merge into an empty length here. The request carries it as false, while the
    // callback receives an empty optional.
    const std::optional<int> length = m_duration && *m_duration != 0 ? m_duration : std::nullopt;
    const QJsonArray body{QJsonObject{{QStringLiteral("option"), QStringLiteral("custom_day_start")}, {QStringLiteral("value"), start}},
                          QJsonObject{{QStringLiteral("option"), QStringLiteral("custom_day_end")}, {QStringLiteral("value"), end}},
                          QJsonObject{{QStringLiteral("option"), QStringLiteral("custom_duration")},
                                      {QStringLiteral("value"), length ? QJsonValue(*length) : QJsonValue(false)}}};
    DioClient::get(this)
        ->post(serviceUrl(servicePath({endpoint::schoolOptions})), body)
        ->then(
            this,
            [this, start, end, length](const http::Response &) {
                // The callback runs before the route closes, while the dialog is still open.
                if (m_callback)
                    m_callback(start, end, length);
                if (OverlayRoute *route = OverlayRoute::of(this))
                    route->close();
            },
            [this](const ServiceError &error) {
                const QString text = errorText(error, ErrorVariant::ScheduleOptions);
                // An error without a text of its own gets the general message, so a failed save
                // does not leave the footer with an empty one.
                m_error = text.isEmpty() ? error_texts::unknown : text;
            })
        ->finally(this, [this] {
            // Runs after success or failure, so the rebuilt footer shows the idle button together
            // with any error the failure handler has just stored.
            m_saving = false;
            build();
        });
}

void WorkdayConfig::build()
{
    m_startText->setText(WorkdayTimes::text(m_times.start));
    m_endText->setText(WorkdayTimes::text(m_times.end));
    // The focus has to be read before the layout is cleared, because the old length control goes
    // away with it. The box is empty on the first build and while any length is chosen.
    const QLayoutItem *old = m_lengthBox->count() ? m_lengthBox->itemAt(0) : nullptr;
    const bool lengthsHadFocus = old && old->widget() && old->widget()->hasFocus(); // a pick by arrow keys
    clearLayout(m_lengthBox);
    if (!m_anyLength) {
        QList<AppSegmentedControlItem> items;
        int selected = 0;
        for (int i = 0; i < m_lengths.size(); ++i) {
            // The item's value is the length itself, not its index, so durationChange() receives
            // minutes directly.
            items.append({{}, QString::number(m_lengths.at(i)), m_lengths.at(i)});
            if (m_duration && *m_duration == m_lengths.at(i))
                selected = i;
        }
        auto *lengths = new AppSegmentedControl(items, [this](const QVariant &v) { durationChange(v.toInt()); }, selected);
        lengths->setObjectName(QStringLiteral("lengths"));
        m_lengthBox->addWidget(lengths);
        // Made again on each change: Tab still reaches it before the button under it.
        focus_chain::chain(focus_chain::tabStops(lengths) << applyButton());
        if (lengthsHadFocus) {
            lengths->show(); // a hidden widget takes no focus; the layout would show it next turn
            lengths->setFocus(Qt::OtherFocusReason);
        }
    }
    m_footer->showState(m_error, m_saving);
}

PrimaryButton *WorkdayConfig::applyButton() const { return m_footer->button(); }
