/*
 * An event filter on the target starts a single-shot timer at a left press; drift, leaving, hiding
 * or an early release stops it. If it runs out first, the callback runs, and m_fired carries that
 * to the release, which is then swallowed.
 */
#include "toolkit/long_press.h"

#include "toolkit/timer_source.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QWidget>

namespace {
constexpr int kSlop = 18; // a hand that moves this far means a drag, not a hold
}

LongPress::LongPress(QWidget *target, std::function<void()> onLongPress)
    : QObject(target), m_target(target), m_callback(std::move(onLongPress)),
      m_timer(TimerSource::singleShot(kTimeoutMs, this))
{
    connect(m_timer, &SourceTimer::timeout, this, [this] {
        if (!m_callback)
            return;
        m_fired = true;
        // The button never sees the swallowed release, so without this it would stay drawn as
        // pressed.
        if (auto *button = qobject_cast<QAbstractButton *>(m_target))
            button->setDown(false);
        m_callback();
    });
    target->installEventFilter(this);
}

bool LongPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt sends the second press of a double click as this type, so both have to arm the timer.
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_fired = false;
            m_pressPos = me->position().toPoint();
            if (m_callback)
                m_timer->start();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        // Sideways and vertical travel are added: 9 and 9 make 18 and keep the hold, 10 and 9 make
        // 19 and end it.
        if (m_timer->isActive() && (me->position().toPoint() - m_pressPos).manhattanLength() > kSlop)
            m_timer->stop();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            break;
        m_timer->stop();
        if (m_fired) {
            m_fired = false;
            return true;
        }
        break;
    }
    case QEvent::Hide:
    case QEvent::Leave:
        m_timer->stop();
        break;
    default:
        break;
    }
    return false;
}
