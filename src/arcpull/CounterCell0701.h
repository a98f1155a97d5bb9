#pragma once
// The counter cells of the 07.01 viewer's grids and reports: a counter's
// text and, in brackets, its increment over the record stored before it.
#include <optional>
#include <string>

struct TCounterCell0701 {
  std::string Text;                      // "10,0 (10,6)", or "10,0 (   )" without an increment
  std::optional<std::string> Increment;  // the increment as printed
};

// `current` and `previous` are counter texts as the decoder writes them
// (TUnpackK470701::TenthsText, whole tenths), read back to the 32-bit
// readings they are; the increment is their 32-bit difference
// (components::CounterIncrement), as the 0B01 reports take it: a counter
// that wrapped at 2^32 gives the volume it counted, one that went back a
// negative increment. No increment when either text is no reading.
TCounterCell0701 CounterCell0701(const std::string& current, const std::optional<std::string>& previous);
