#pragma once
// What the cells of the 0B01 reports print at their widest: the value texts
// and journal texts at the extremes their records can carry. A report lists
// them per column (printsvc::TVQPrS::WidestCells) so that its columns hold
// every figure whole; the viewer's preview and the single-device reports
// take the same lists, as they print the same texts.
#include <cstdint>
#include <string>
#include <vector>

namespace basebrowse {

using TColumnTexts = std::vector<std::vector<std::string>>;

// A moment whose date and time texts are as wide as any: two-digit fields
// throughout (28.12.13 22:58:58, its day and hour closing the 27th and 21h).
uint32_t WidestMoment();

// The texts once per shape (components::DigitShape: the report measures a
// shape with every digit the font's widest), the first text of each shape.
std::vector<std::string> TextShapes(const std::vector<std::string>& texts);

// The alarm log's five columns (date and time, message with the working
// value, value, Vw count, interval) and the edit log's four (date and time,
// message, new value, old value) at their widest for the rows a report
// prints; `rows` holds the rows' cells in those columns. The date, the Vw
// count and the interval are bounded formats, listed at their extremes; the
// messages and values are the rows' own texts (at every code's extremes the
// longest text of any code would set every page in the smallest type).
TColumnTexts AlarmLogWidestCells(const TColumnTexts& rows);
TColumnTexts EditLogWidestCells(const TColumnTexts& rows);

}  // namespace basebrowse
