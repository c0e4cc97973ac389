#pragma once

#include <functional>

#include <QString>

#include "platform/report/Value.h"

// How field objects print their values. The format names are those of the
// template's "format" key; Null always prints as an empty text.
namespace platform::report {

// "" (plain), money, whole, number, date, dmy, datetime, time, hm, hms, words, month.
bool IsKnownFormat(const QString& format);

// decimals applies to "number" (-1: as many as the value needs).
QString FormatValue(const Value& value, const QString& format, int decimals = -1);

// The "words" format (an amount in words) comes from the program, which
// installs its own routine at start-up; the report layer does not know the
// words. An empty function removes it, and the format then fails with an
// error that says so.
using AmountInWordsFormatter = std::function<QString(double amount)>;
void SetAmountInWordsFormatter(AmountInWordsFormatter formatter);

// Seconds as hours (at least two digits, not wrapped at 24), minutes and seconds.
QString SecondsAsHms(double seconds);

} // namespace platform::report
