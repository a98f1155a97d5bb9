#include "platform/TextExport.h"

#include <QFileInfo>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/FileAsideReport.h"

namespace platform {

namespace {

// Line feed, carriage return, quote and ";": all below 64, one bit each.
constexpr uint64_t kSplitters = (1ULL << '\n') | (1ULL << '\r') | (1ULL << '"') | (1ULL << ';');

}  // namespace

bool NeedsSemicolonQuotes(std::string_view cell) {
  const char* in = cell.data();
  const size_t size = cell.size();
#if defined(__SSE2__)
  // Eight bytes at a time, the last eight overlapping (most cells are
  // shorter than sixteen): it pays in a table export.
  if (size >= 8) {
    const auto hits = [](const char* at) {
      const __m128i c = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
      const __m128i lines = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(c, _mm_set1_epi8('\r')));
      const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('"')), _mm_cmpeq_epi8(c, _mm_set1_epi8(';')));
      return (_mm_movemask_epi8(_mm_or_si128(lines, marks)) & 0xFF) != 0;
    };
    size_t i = 0;
    for (; i + 8 <= size; i += 8)
      if (hits(in + i)) return true;
    return i < size && hits(in + size - 8);
  }
#endif
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 64 && ((kSplitters >> c) & 1)) return true;
  }
  return false;
}

void AppendSemicolonField(std::string_view cell, std::string& out) {
  if (!NeedsSemicolonQuotes(cell)) {
    out.append(cell);
    return;
  }
  out += '"';
  for (size_t from = 0;;) {
    const size_t quote = cell.find('"', from);
    if (quote == std::string_view::npos) {
      out.append(cell.substr(from));
      break;
    }
    out.append(cell.substr(from, quote + 1 - from));
    out += '"';
    from = quote + 1;
  }
  out += '"';
}

std::string SemicolonLines(int columns, int rows, const std::function<std::string(int, int)>& cell) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      AppendSemicolonField(cell(column, row), text);
      text += ';';
    }
    text += "\r\n";
  }
  return text;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (!QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) return path;
  return path + "." + extension;
}

bool WriteFileOrReport(const std::string& path, const std::string& bytes) {
  // Written aside with every write, the sync and the close checked (a save
  // file class would put a file in place after a failed sync or close).
  return SaveChosenFileOrSay(path, bytes);
}

}  // namespace platform
