/*
 * Answers each request for the time from one replaceable function, falling back to the system's
 * local time while none is set.
 */
#include "clock.h"

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> fn;
    return fn;
}
} // namespace

QDateTime Clock::now()
{
    const auto &fn = source();
    return fn ? fn() : QDateTime::currentDateTime();
}

void Clock::setSource(std::function<QDateTime()> fn) { source() = std::move(fn); }

void Clock::setFixed(const QDateTime &fixed)
{
    source() = [fixed] { return fixed; };
}

void Clock::reset() { source() = {}; }
