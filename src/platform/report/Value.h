#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// The values that report expressions work on: what a database row holds
// (numbers, texts, Null) plus the dates of the formula language and the
// results of conditions.
namespace platform::report {

struct Value {
    enum class Kind { Null, Bool, Number, String, DateTime };

    Kind kind = Kind::Null;
    // One of the two, after the kind: a report keeps every row of its query
    // as values, so each value stays small.
    union {
        double number = 0; // Number; Bool as 0/1
        qint64 stamp;      // DateTime: Julian day * 86400 + seconds of the day
    };
    QString text; // String

    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value fromNumber(double n);
    static Value fromString(const QString& s);
    static Value fromDateTime(const QDateTime& dateTime);
    static Value fromDate(const QDate& date);
    // A database value: integers and reals become numbers, texts strings, Null Null.
    static Value fromVariant(const QVariant& variant);

    bool isNull() const { return kind == Kind::Null; }
    bool isTrue() const { return kind == Kind::Bool && number != 0; }

    QDateTime toDateTime() const;
    // The value as a plain text: numbers without grouping and without
    // trailing zeros, dates as "yyyy-MM-dd" (with " HH:mm:ss" when not midnight).
    QString plainText() const;
    // The value for a bound SQL parameter.
    QVariant toVariant() const;
};

// Reads a stored date or date-time text ("yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss");
// false when the text is neither.
bool ParseStoredDateTime(const QString& text, qint64& stamp);

// The plain text of a number: whole numbers without decimals, others with up
// to 15 significant digits.
QString PlainNumber(double n);

} // namespace platform::report
