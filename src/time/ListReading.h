#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QDate>
#include <QHash>
#include <QString>
#include <QTime>

#include "platform/db/Db.h"

// Reading the rows of the long time lists (the day list, the approval list)
// straight from the stored texts: thousands of rows at a time, with the texts
// that come back row after row made once.
namespace worktime::listreading {

using platform::db::RowReader;

// A whole-number column; anything else reads as QVariant::toInt reads it.
int IntAt(const RowReader& rows, int column);
// A column as text; Null gives a null text.
QString TextAt(const RowReader& rows, int column);
// A stored date; the stored shape "yyyy-MM-dd" is read directly, any other as
// platform::db::ParseDate reads it.
QDate DateAt(const RowReader& rows, int column);
// A stored time; the stored shape "HH:mm:ss" is read directly, any other as
// platform::db::ParseTime reads it.
QTime TimeAt(const RowReader& rows, int column);

// Texts of a few kinds (the names of statuses and kinds), each made once.
class RepeatedTexts {
public:
    QString at(const RowReader& rows, int column);

private:
    std::vector<std::pair<std::string, QString>> texts_;
};

// Times of day in the stored form "HH:mm:ss", each text made once: arrivals,
// departures and entries fall on the same times day after day.
class RepeatedTimes {
public:
    QString at(const RowReader& rows, int column);

private:
    QHash<int, QString> texts_;
};

} // namespace worktime::listreading
