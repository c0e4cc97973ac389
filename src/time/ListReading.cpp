/*
 * Reads column values from platform::db::RowReader rows from the raw stored bytes, and falls back
 * to the QVariant value and the platform::db parsers only when the raw value has another type or
 * shape. Dates of the shape yyyy-MM-dd and times of the shape HH:mm:ss are parsed by hand.
 * RepeatedTexts and RepeatedTimes keep the QStrings they build, so a value that recurs row after
 * row is converted once for as long as the instance lives.
 */
#include "time/ListReading.h"

#include <string_view>

#include "platform/db/Formats.h"

namespace worktime::listreading {

namespace {

using RawValue = RowReader::RawValue;

std::string_view RawText(const RawValue& raw)
{
    // A non-text value reads as an empty view, which StoredTime and the 10-character date test
    // then reject.
    return raw.type == RawValue::Type::Text ? std::string_view(raw.text, size_t(raw.size)) : std::string_view();
}

// The value of n digits from text[at], or -1 when one is no digit.
int DigitsValue(std::string_view text, size_t at, size_t n)
{
    // The caller must keep at + n within text; StoredTime does so by checking the length first.
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Hours, minutes and seconds of "HH:mm:ss"; false for any other text.
bool StoredTime(std::string_view text, int& hour, int& minute, int& second)
{
    // Only the shape is checked here: "25:99:99" passes as 25, 99 and 99, and ranges are left to
    // QTime or the caller.
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    hour = DigitsValue(text, 0, 2);
    minute = DigitsValue(text, 3, 2);
    second = DigitsValue(text, 6, 2);
    return hour >= 0 && minute >= 0 && second >= 0;
}

} // namespace

int IntAt(const RowReader& rows, int column)
{
    const RawValue raw = rows.rawValue(column);
    // Integer raw values are taken directly; the rest go through QVariant::toInt, which gives 0
    // for text that is not a number.
    return raw.type == RawValue::Type::Integer ? int(raw.integer) : rows.value(column).toInt();
}

QString TextAt(const RowReader& rows, int column)
{
    const RawValue raw = rows.rawValue(column);
    switch (raw.type) {
    case RawValue::Type::Null: return QString();
    case RawValue::Type::Text: return QString::fromUtf8(raw.text, raw.size);
    default: return rows.value(column).toString();
    }
}

QDate DateAt(const RowReader& rows, int column)
{
    const RawValue raw = rows.rawValue(column);
    const std::string_view text = RawText(raw);
    int year = 0;
    int month = 0;
    int day = 0;
    // Only a 10-character text is tried, and StoredDateDigits decides whether its digits and
    // separators fit.
    if (text.size() == 10 && platform::db::StoredDateDigits(text, year, month, day))
        return QDate(year, month, day);
    return raw.type == RawValue::Type::Null ? QDate() : platform::db::ParseDate(rows.value(column));
}

QTime TimeAt(const RowReader& rows, int column)
{
    const RawValue raw = rows.rawValue(column);
    int hour = 0, minute = 0, second = 0;
    // QTime rejects out-of-range parts, so "25:00:00" gives an invalid time here instead of
    // reaching the fallback parser.
    if (StoredTime(RawText(raw), hour, minute, second))
        return QTime(hour, minute, second);
    return raw.type == RawValue::Type::Null ? QTime() : platform::db::ParseTime(rows.value(column));
}

QString RepeatedTexts::at(const RowReader& rows, int column)
{
    constexpr size_t kMost = 64; // beyond that many, the texts are made afresh
    const RawValue raw = rows.rawValue(column);
    if (raw.type != RawValue::Type::Text)
        return TextAt(rows, column);
    const std::string_view text = RawText(raw);
    // A linear search over a few status and kind names, at most 64 of them.
    for (const auto& [bytes, made] : texts_)
        if (bytes == text)
            return made;
    QString made = QString::fromUtf8(raw.text, raw.size);
    // Once 64 are kept, new texts are still returned but no longer stored.
    if (texts_.size() < kMost)
        texts_.emplace_back(std::string(text), made);
    return made;
}

QString RepeatedTimes::at(const RowReader& rows, int column)
{
    const RawValue raw = rows.rawValue(column);
    int hour = 0, minute = 0, second = 0;
    // Anything that is not a valid time of day goes to TextAt; the range checks keep the key
    // within 0 to 86399.
    if (!StoredTime(RawText(raw), hour, minute, second) || hour > 23 || minute > 59 || second > 59)
        return TextAt(rows, column);
    // Example: "17:30:00" has the key (17 * 60 + 30) * 60 + 0 = 63000. operator[] inserts a null
    // QString on first sight, which isNull tells apart from a text already made.
    QString& text = texts_[(hour * 60 + minute) * 60 + second];
    if (text.isNull())
        text = QString::fromLatin1(raw.text, raw.size);
    return text;
}

} // namespace worktime::listreading
