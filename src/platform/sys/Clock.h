#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>

// The program's clock: today and now in local time. Tests set a fixed clock.
namespace platform::sys {

QDateTime Now();
QDate Today();

// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> now);

} // namespace platform::sys
