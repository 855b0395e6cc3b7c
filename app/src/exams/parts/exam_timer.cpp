/*
 * Shows a countdown beside an icon and tells the owner about the time used. ExamTimer owns the
 * count and a ticker, and ExamTimerRow only displays the text it is given. Each tick first asks
 * whether the run is done, then either takes one second off and reports the elapsed time, or, with
 * nothing left, stops and calls onFinish. Time is counted in ticks and not read from a clock.
 */
#include "src/exams/parts/exam_timer.h"

#include "src/shared/fonts.h"
#include "src/shared/surface.h"
#include "toolkit/timer_source.h"

#include <QHBoxLayout>

ExamTimerRow::ExamTimerRow(IconData icon, const QString &text, QWidget *parent) : QWidget(parent)
{
    setFixedHeight(34);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *clock = new QWidget;
    auto *clockRow = new QHBoxLayout(clock);
    clockRow->setContentsMargins(0, 0, 0, 0);
    clockRow->setSpacing(5);
    auto *iconView = new IconView(icon, 22, [] { return QColor(Qt::white); }, clock);
    iconView->setFill(true);
    clockRow->addWidget(iconView, 0, Qt::AlignVCenter);
    QFont font = fonts::montserrat(14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    m_text = new TextLabel(text, font, [] { return QColor(Qt::white); }, clock);
    m_text->setObjectName(QStringLiteral("examTimerText"));
    clockRow->addWidget(m_text, 0, Qt::AlignVCenter);
    row->addWidget(clock, 0, Qt::AlignVCenter);
    row->addStretch();
}

void ExamTimerRow::setText(const QString &text) { m_text->setText(text); }
QString ExamTimerRow::text() const { return m_text->fullText(); }

ExamTimer::ExamTimer(IconData icon, int time, std::function<bool()> isDone, std::function<void()> onFinish,
                     std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent), m_time(time), m_isDone(std::move(isDone)), m_onFinish(std::move(onFinish)),
      m_onChange(std::move(onChange))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The row must exist before initTimer, which writes the opening time into it at once.
    m_row = new ExamTimerRow(icon, QString(), this);
    layout->addWidget(m_row);
    initTimer(time);
}

ExamTimer::~ExamTimer() { stopTimer(); }

QString ExamTimer::text() const { return m_row->text(); }
bool ExamTimer::isCounting() const { return m_ticker && m_ticker->isActive(); }

// Starts a count from the full time: 20 minutes become 1200 seconds, shown as "00:20:00".
void ExamTimer::initTimer(int minutes)
{
    m_remaining = minutes * 60;
    m_row->setText(format(m_remaining));
    // The ticker is created and connected once and reused later; a second connection would take
    // off two seconds per tick.
    if (!m_ticker) {
        m_ticker = TimerSource::periodic(1000, this);
        connect(m_ticker, &SourceTimer::timeout, this, &ExamTimer::setCountDown);
    }
    m_ticker->start();
}

void ExamTimer::setCountDown()
{
    // Tested before the remaining time, so a run that is already done never reaches onFinish.
    if (m_isDone && m_isDone()) {
        stopTimer();
        return;
    }
    const int s = m_remaining;
    // Zero stays on show for one tick: a one-minute count reaches "00:00:00" on tick 60 and
    // finishes on tick 61. The ticker stops before the callback, so onFinish isn't repeated by
    // further ticks.
    if (s <= 0) {
        stopTimer();
        if (m_onFinish)
            m_onFinish();
        return;
    }
    m_remaining = s - 1;
    // Total minus what remains: on the first tick of 20 minutes, 1200 - 1199 reports "00:00:01".
    m_elapsedTime = m_time * 60 - (s - 1);
    m_elapsedText = format(m_elapsedTime);
    m_row->setText(format(m_remaining));
    if (m_onChange)
        m_onChange(m_elapsedText);
}

// Harmless before the ticker exists and when it has already stopped, so the destructor can call it
// in either case.
void ExamTimer::stopTimer()
{
    if (m_ticker)
        m_ticker->stop();
}

QString ExamTimer::strDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

QString ExamTimer::format(qint64 seconds)
{
    // Hours wrap at 24, so 86400 seconds print as "00:00:00"; 5400 seconds give 1 hour and 90 % 60
    // = 30 minutes, "01:30:00".
    const int hours = int((seconds / 3600) % 24);
    const int minutes = int((seconds / 60) % 60);
    const int secs = int(seconds % 60);
    return strDigits(hours) + QLatin1Char(':') + strDigits(minutes) + QLatin1Char(':') + strDigits(secs);
}
