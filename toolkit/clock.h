// The current time for the whole program; tests replace it to drive time-dependent behaviour.
#pragma once

#include <QDateTime>
#include <functional>

class Clock
{
public:
    // The current local time (or the test's time while one is set).
    static QDateTime now();
    // Replaces the source of now(); an empty function restores the system clock.
    static void setSource(std::function<QDateTime()> source);
    // Convenience for tests: now() returns `fixed` until reset.
    static void setFixed(const QDateTime &fixed);
    static void reset();
};
