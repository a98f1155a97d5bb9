// The labels of a 0B01 report's totals rows, in English, Russian and
// Ukrainian (index = language): the viewer's preview and sheetout's printed
// reports name the same sum the same.
#pragma once

namespace basebrowse::totalstext {

using Triple = const char* const[3];

// The total of the report's period.
inline constexpr Triple kSummAll = {"Summ all", " Итого за период: ", " Всього за період: "};
// Of a page: a report of more pages than one, each page's own rows.
inline constexpr Triple kSummPage = {"Page total", " Итого за лист: ", " Всього за лист: "};
// Of a contract day: an hourly report's page.
inline constexpr Triple kSummDay = {"Day total", " Итого за сутки: ", " Всього за добу: "};

}  // namespace basebrowse::totalstext
