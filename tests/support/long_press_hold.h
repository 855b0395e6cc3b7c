// Lets a press be held long enough to count as a long press, on the timer source.
#pragma once

#include "toolkit/long_press.h"
#include "toolkit/timer_source.h"

#include <QTest>

inline void holdForLongPress()
{
    if (TimerSource::isManual())
        TimerSource::advance(LongPress::kTimeoutMs);
    else
        QTest::qWait(LongPress::kTimeoutMs + 150);
}
