/*
 * Builds a one-sentence or two-part note from pieces picked by language, with the two counts set
 * between them. The chart's note goes through the same function with the totals clause switched
 * off, so a change of wording reaches both.
 */
#include "arcpull/GridCutText0701.h"

namespace arcpull {

std::string GridCutText0701(int shown, int held, bool totals, int language) {
  static const char* const kShown[3] = {"Shown are the latest ", "Показаны последние ", "Показано останні "};
  static const char* const kOf[3] = {" of the period's ", " из ", " з "};
  // The pieces are split differently by language: English names the period before the held count,
  // Russian and Ukrainian after it. Change kOf and kRecords together.
  static const char* const kRecords[3] = {" records", " записей периода", " записів періоду"};
  static const char* const kTotals[3] = {", and the totals are of these rows only",
                                         ", и итоги — только по этим строкам", ", і підсумки — лише за цими рядками"};
  static const char* const kRest[3] = {". To see the others, choose a shorter period.",
                                       ". Чтобы увидеть остальные, выберите более короткий период.",
                                       ". Щоб побачити інші, оберіть коротший період."};
  // An unknown language falls back to English, which also keeps the array indexes in range.
  const int l = language >= 0 && language <= 2 ? language : 0;
  // For 500, 1200, true and 0 this gives "Shown are the latest 500 of the period's 1200 records,
  // and the totals are of these rows only. To see the others, choose a shorter period."
  return kShown[l] + std::to_string(shown) + kOf[l] + std::to_string(held) + kRecords[l] + (totals ? kTotals[l] : "") +
         kRest[l];
}

// A chart has no totals: the grid note's words without them.
std::string ChartCutText0701(int shown, int held, int language) { return GridCutText0701(shown, held, false, language); }

}  // namespace arcpull
