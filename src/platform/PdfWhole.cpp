/*
 * Judges a PDF from its end backwards: the closing mark gives the offset of the cross-reference
 * table, the table gives the offset of each object, and each entry in use is checked against the
 * bytes found there. One cursor type reads the tail, the table and the object headers alike. The
 * descriptor form maps the file and hands the bytes to the memory form, so both judge by the same
 * rules.
 */
#include "platform/PdfWhole.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

struct TReader {
  std::string_view text;
  size_t pos = 0;
  void SkipSpace() {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
  }
  bool Word(std::string_view word) {
    SkipSpace();
    if (text.substr(pos, word.size()) != word) return false;
    pos += word.size();
    return true;
  }
  // A non-negative decimal number of at most 18 digits.
  bool Number(size_t* value) {
    SkipSpace();
    size_t digits = 0;
    size_t v = 0;
    // Eighteen digits stay below 10^18 and so cannot overflow a 64-bit size_t; a longer run is
    // refused below, not split into two numbers.
    while (pos < text.size() && IsDigit(text[pos]) && digits < 18) {
      v = v * 10 + size_t(text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0 || (pos < text.size() && IsDigit(text[pos]))) return false;
    *value = v;
    return true;
  }
};

// "<number> <generation> obj" at `offset`.
bool ObjectAt(std::string_view text, size_t offset, size_t number, size_t generation) {
  // The byte before must be white space, or an offset pointing at the 2 of "12 0 obj" would pass
  // as object 2.
  if (offset >= text.size() || (offset > 0 && !IsSpace(text[offset - 1]))) return false;
  TReader r{text, offset};
  size_t n = 0, g = 0;
  if (!IsDigit(text[offset]) || !r.Number(&n) || !r.Number(&g) || !r.Word("obj")) return false;
  return n == number && g == generation;
}

}  // namespace

bool PdfBytesWhole(const char* data, size_t size) {
  const std::string_view text(data, size);
  if (text.substr(0, 5) != "%PDF-") return false;
  // The last "startxref" and, after it, only its offset and "%%EOF".
  const size_t mark = text.rfind("startxref");
  if (mark == std::string_view::npos) return false;
  TReader tail{text, mark + 9};
  size_t xref = 0;
  if (!tail.Number(&xref) || !tail.Word("%%EOF")) return false;
  tail.SkipSpace();
  // Nothing but white space may follow the end mark. An offset before the mark also keeps the
  // substr below in range, which would throw past the end.
  if (tail.pos != text.size() || xref >= mark) return false;
  // The table: subsections "first count", each entry "offset generation n|f".
  TReader table{text, xref};
  if (text.substr(xref, 4) != "xref") return false;
  table.pos += 4;
  size_t entries = 0;
  for (;;) {
    table.SkipSpace();
    if (table.text.substr(table.pos, 7) == "trailer") break;
    size_t first = 0, count = 0;
    if (!table.Number(&first) || !table.Number(&count)) return false;
    for (size_t i = 0; i < count; ++i) {
      size_t offset = 0, generation = 0;
      if (!table.Number(&offset) || !table.Number(&generation)) return false;
      table.SkipSpace();
      // Keeps the read of the kind letter in range and the table ahead of its startxref.
      if (table.pos >= mark) return false;
      const char kind = text[table.pos++];
      // Entry i describes object first + i: under "4 3" the third entry must lead to object 6. The
      // text is cut at the table, so an object has to begin before it.
      if (kind == 'n' && !ObjectAt(text.substr(0, xref), offset, first + i, generation)) return false;
      if (kind != 'n' && kind != 'f') return false;
      ++entries;
    }
  }
  return entries > 0 && table.pos < mark;
}

bool PdfFileWhole(int fd) {
  struct stat st {};
  // An empty file is refused here, since mmap fails on a length of zero.
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  const size_t size = static_cast<size_t>(st.st_size);
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return false;
  const bool whole = PdfBytesWhole(static_cast<const char*>(map), size);
  ::munmap(map, size);
  return whole;
}

}  // namespace platform
