/*
 * Provides timers that run either on QTimer or on a hand-driven clock, chosen when a timer is
 * created. Manual timers register in one shared state with the current manual time, and advance()
 * walks that list and emits their timeouts. Switching modes later leaves existing timers as they
 * are.
 */
#include "timer_source.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {
struct ManualState
{
    bool manual = false;
    qint64 now = 0;
    std::vector<SourceTimer *> timers; // every live manual timer
};

ManualState &state()
{
    static ManualState s;
    return s;
}
} // namespace

SourceTimer::SourceTimer(int ms, bool singleShot, bool manual, QObject *parent)
    : QObject(parent), m_interval(ms), m_singleShot(singleShot)
{
    if (manual) {
        state().timers.push_back(this);
    } else {
        m_real = new QTimer(this);
        m_real->setSingleShot(singleShot);
        m_real->setInterval(ms);
        connect(m_real, &QTimer::timeout, this, &SourceTimer::fire);
    }
}

SourceTimer::~SourceTimer()
{
    // Without a QTimer this is a manual timer, and advance() would otherwise follow a dangling
    // pointer.
    if (!m_real) {
        auto &timers = state().timers;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }
}

void SourceTimer::start() { start(m_interval); }

void SourceTimer::start(int ms)
{
    m_interval = ms;
    m_active = true;
    if (m_real)
        m_real->start(ms);
    else
        m_due = state().now + std::max(0, ms);
}

void SourceTimer::stop()
{
    m_active = false;
    if (m_real)
        m_real->stop();
}

void SourceTimer::setInterval(int ms)
{
    m_interval = ms;
    if (m_real)
        m_real->setInterval(ms);
}

int SourceTimer::remaining() const
{
    if (!m_active)
        return -1;
    if (m_real)
        return m_real->remainingTime();
    return int(std::max<qint64>(0, m_due - state().now));
}

void SourceTimer::fire()
{
    if (m_singleShot)
        m_active = false;
    emit timeout();
}

SourceTimer *TimerSource::periodic(int ms, QObject *parent)
{
    return new SourceTimer(ms, false, state().manual, parent);
}

SourceTimer *TimerSource::singleShot(int ms, QObject *parent)
{
    return new SourceTimer(ms, true, state().manual, parent);
}

void TimerSource::callLater(int ms, QObject *owner, std::function<void()> fn)
{
    auto *timer = singleShot(ms, owner);
    // The timer is a child of `owner`, so the call dies with it. deleteLater() comes first because
    // `fn` may destroy the owner and this timer too.
    QObject::connect(timer, &SourceTimer::timeout, timer, [timer, fn = std::move(fn)] {
        timer->deleteLater();
        fn();
    });
    timer->start();
}

void TimerSource::useManual()
{
    state().manual = true;
    state().now = 0;
}

void TimerSource::useReal() { state().manual = false; }

bool TimerSource::isManual() { return state().manual; }

void TimerSource::advance(int ms)
{
    auto &s = state();
    const qint64 end = s.now + std::max(0, ms);
    // The list is searched afresh after each timeout, since a handler may create, stop or delete
    // timers.
    for (;;) {
        // The earliest due timer; ties keep creation order.
        SourceTimer *next = nullptr;
        qint64 due = std::numeric_limits<qint64>::max();
        for (SourceTimer *t : s.timers) {
            if (t->m_active && t->m_due <= end && t->m_due < due) {
                due = t->m_due;
                next = t;
            }
        }
        if (!next)
            break;
        // The clock stands at the due time during the handler, so a timer started there counts
        // from it. A 300 ms period advanced by 1000 fires at 300, 600 and 900.
        s.now = std::max(s.now, due);
        // State changes before the signal, so a handler can restart or stop the timer. The minimum
        // step of 1 keeps a zero interval from looping forever.
        if (next->m_singleShot)
            next->m_active = false;
        else
            next->m_due = due + std::max(1, next->m_interval);
        emit next->timeout();
    }
    s.now = end;
}

int TimerSource::activeCount()
{
    return int(std::count_if(state().timers.begin(), state().timers.end(), [](SourceTimer *t) { return t->m_active; }));
}
