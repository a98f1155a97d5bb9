/*
 * Builds lists of sample texts for the columns of two reports. Columns of a bounded format get one
 * extreme value, while message and value columns go through RowTexts, which gathers the rows'
 * cells and lets TextShapes thin them out.
 */
#include "basebrowse/WidestCells.h"

#include <map>

#include "basebrowse/ArchiveValueTexts.h"
#include "components/DateTimeQZ.h"
#include "components/DigitShape.h"

namespace basebrowse {

namespace {

// Column `column` of the rows, each shape once.
std::vector<std::string> RowTexts(const TColumnTexts& rows, size_t column) {
  std::vector<std::string> texts;
  for (const std::vector<std::string>& row : rows)
    if (column < row.size()) texts.push_back(row[column]);
  return TextShapes(texts);
}

}  // namespace

uint32_t WidestMoment() {
  SDeviceDateTime dt{28, 12, 13, 22, 58, 58};
  uint32_t seconds = 0;
  TDateTimeQZ().DateTimeToSec(&dt, &seconds);
  return seconds;
}

std::vector<std::string> TextShapes(const std::vector<std::string>& texts) {
  std::map<std::string, std::string> shapes;
  for (const std::string& text : texts) {
    // emplace leaves a shape already present alone, so its first text stays.
    shapes.emplace(components::DigitShape(text), text);
  }
  std::vector<std::string> kept;
  // The map's order makes the result sorted by shape, not by row.
  for (const auto& [shape, text] : shapes) kept.push_back(text);
  return kept;
}

TColumnTexts AlarmLogWidestCells(const TColumnTexts& rows) {
  // INT32_MIN needs 11 characters, its minus sign included.
  return {{DateTimeText(WidestMoment())}, RowTexts(rows, 1), RowTexts(rows, 2), {std::to_string(INT32_MIN)},
          {ViewHMS(UINT32_MAX)}};
}

TColumnTexts EditLogWidestCells(const TColumnTexts& rows) {
  return {{DateTimeText(WidestMoment())}, RowTexts(rows, 1), RowTexts(rows, 2), RowTexts(rows, 3)};
}

}  // namespace basebrowse
