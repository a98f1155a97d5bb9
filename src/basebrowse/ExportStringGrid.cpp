#include "basebrowse/ExportStringGrid.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "components/StringGrid.h"
#include "platform/Cp1251.h"
#include "platform/MessageService.h"
#include "platform/TextExport.h"

namespace basebrowse {

namespace {

// Line feed, carriage return, quote and ";": all below 64, one bit each.
constexpr uint64_t kSplitters = (1ULL << '\n') | (1ULL << '\r') | (1ULL << '"') | (1ULL << ';');

bool NeedsQuotes(std::u16string_view cell) {
  const char16_t* in = cell.data();
  const char16_t* const end = in + cell.size();
#if defined(__SSE2__)
  const auto hits = [](const char16_t* at) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i lines = _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('\n')), _mm_cmpeq_epi16(c, _mm_set1_epi16('\r')));
    const __m128i marks = _mm_or_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16('"')), _mm_cmpeq_epi16(c, _mm_set1_epi16(';')));
    return _mm_movemask_epi8(_mm_or_si128(lines, marks)) != 0;
  };
  if (end - in >= 8) {
    // Eight at a time, the tail as the last eight.
    for (; end - in >= 8; in += 8)
      if (hits(in)) return true;
    return in < end && hits(end - 8);
  }
#endif
  for (; in < end; ++in)
    if (*in < 64 && ((kSplitters >> *in) & 1)) return true;
  return false;
}

std::u16string_view View(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())};
}

}  // namespace

std::string GridCsvBytes(const TStringGrid& grid) {
  const int columns = grid.ColCount();
  const int rows = grid.RowCount();
  // One buffer for the whole file: a byte a character, ";" a cell, CRLF a
  // row. Only a quoted cell can need more (two quotes and its doubled
  // quotes); the buffer grows for it.
  size_t room = size_t(rows) * 2;
  for (int r = 0; r < rows; ++r) {
    const QString* row = grid.RowTexts(r);
    for (int c = 0; c < columns; ++c) room += size_t(row[c].size()) + 1;
  }
  std::string out(room, '\0');
  size_t at = 0;
  for (int r = 0; r < rows; ++r) {
    const QString* row = grid.RowTexts(r);
    for (int c = 0; c < columns; ++c) {
      const std::u16string_view cell = View(row[c]);
      if (!NeedsQuotes(cell)) {
        at = size_t(platform::Cp1251Into(cell, out.data() + at) - out.data());
      } else {
        // Quoted, inner quotes doubled, so a spreadsheet keeps the columns.
        const size_t most = cell.size() * 2 + 2;
        room += most;
        if (out.size() < room) out.resize(std::max(room, out.size() * 5 / 4));
        char* p = out.data() + at;
        *p++ = '"';
        for (size_t from = 0;;) {
          const size_t quote = cell.find(u'"', from);
          const size_t end = quote == std::u16string_view::npos ? cell.size() : quote + 1;
          p = platform::Cp1251Into(cell.substr(from, end - from), p);
          if (quote == std::u16string_view::npos) break;
          *p++ = '"';
          from = end;
        }
        *p++ = '"';
        at = size_t(p - out.data());
      }
      out[at++] = ';';
    }
    out[at++] = '\r';
    out[at++] = '\n';
  }
  out.resize(at);
  return out;
}

}  // namespace basebrowse

bool ExportStringGrid(TStringGrid* grid) {
  if (!grid) return true;
  const std::string path = platform::SaveFileName("Export csv", "", "File csv (*.csv)");
  if (path.empty()) return true;
  platform::WriteFileOrReport(platform::WithDefaultExtension(path, "csv"), basebrowse::GridCsvBytes(*grid));
  return true;
}
