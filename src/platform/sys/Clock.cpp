/*
 * Holds an optional clock function in a static; Now calls it when set and otherwise reads local
 * system time, and Today takes Now's date.
 */
#include "platform/sys/Clock.h"

namespace platform::sys {

namespace {
std::function<QDateTime()>& ClockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Now()
{
    const auto& clock = ClockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

QDate Today() { return Now().date(); }

void SetClock(std::function<QDateTime()> now) { ClockFunction() = std::move(now); }

} // namespace platform::sys
