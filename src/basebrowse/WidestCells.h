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

// The alarm log's five columns (date and time, message with the working
// value, value, Vw count, interval) and the edit log's four (date and time,
// message, new value, old value): every code's texts with the values a
// record carries at their extremes, each text once.
TColumnTexts WidestAlarmLogCells(int language);
TColumnTexts WidestEditLogCells(int language);

}  // namespace basebrowse
