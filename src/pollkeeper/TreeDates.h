#pragma once
// Date-times of the task tree file. They are written in one fixed text
// ("dd.MM.yyyy hh:mm:ss") and read leniently, so the file reads the same on
// every machine whatever its regional settings: day.month.year or
// year-month-day with ".", "/" or "-", two- or four-digit years, an optional
// time of hours and minutes with or without seconds, or a day count with a
// fraction (the class library's own number for a date-time).
#include <QDateTime>
#include <string>

namespace pollkeeper {

std::string TreeDateTimeText(const QDateTime& value);
// Invalid when the text is none of the forms above.
QDateTime ParseTreeDateTime(const std::string& text);

}  // namespace pollkeeper
