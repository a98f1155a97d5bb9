#include "platform/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

// Unicode code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t CodePointOf(unsigned char b) {
  if (b < 0x80) return b;
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Copies plain ASCII (the same bytes in UTF-8 and cp1251) eight bytes at a
// time while a whole word of eight is ASCII: digits, separators and Latin
// letters, most of a table's text. Returns how many bytes it copied.
size_t CopyAsciiWords(const char* in, size_t size, char* out) {
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (word & 0x8080808080808080ULL) break;
    std::memcpy(out + i, in + i, 8);
  }
  return i;
}

// The same for UTF-16 units, each ASCII unit its low byte: eight at a time
// where SSE2 is there (it pays: about half of a table export's conversion
// time), and a text's last units taken as its last eight, overlapping what
// is written already; four at a time in a plain word otherwise.
size_t CopyAsciiWords(const char16_t* in, size_t size, char* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const auto ascii = [](const char16_t* at, __m128i* units) {
    *units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_and_si128(*units, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
  };
  __m128i units;
  for (; i + 8 <= size; i += 8) {
    if (!ascii(in + i, &units)) return i;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
  }
  if (i < size && size >= 8 && ascii(in + size - 8, &units)) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + size - 8), _mm_packus_epi16(units, units));
    i = size;
  }
#else
  for (; i + 4 <= size; i += 4) {
    uint64_t word;
    std::memcpy(&word, in + i, 8);
    if (word & 0xFF80FF80FF80FF80ULL) break;
    for (size_t k = 0; k < 4; ++k) out[i + k] = static_cast<char>(in[i + k]);
  }
#endif
  return i;
}

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The code point at in[i] of UTF-8 text and how many bytes it takes; a
// broken sequence is no character and takes its first byte. An overlong form
// (C0 8A for a line feed) would smuggle a control or separator byte past
// anyone who cleaned the UTF-8 text; surrogates and values past U+10FFFF are
// no characters either.
char32_t DecodeAt(const char* s, size_t size, size_t i, size_t* taken) {
  *taken = 1;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  char32_t cp = 0;
  size_t len = 1;
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F; len = 2;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F; len = 3;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07; len = 4;
  } else {
    return kNoCharacter;
  }
  if (i + len > size) return kNoCharacter;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) return kNoCharacter;
    cp = (cp << 6) | (cc & 0x3F);
  }
  static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNoCharacter;
  *taken = len;
  return cp;
}

// The code point at in[i] of UTF-16 text: a surrogate pair is one character
// above U+FFFF (which cp1251 has not), a lone surrogate none.
char32_t DecodeAt(const char16_t* s, size_t size, size_t i, size_t* taken) {
  *taken = 1;
  const char16_t c = s[i];
  if (c < 0xD800 || c > 0xDFFF) return c;
  if (c <= 0xDBFF && i + 1 < size && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    *taken = 2;
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
  }
  return kNoCharacter;
}

// The one conversion to cp1251, of UTF-8 bytes or UTF-16 units, written at
// `out` (room for a byte a unit); a character with no cp1251 form and a
// broken sequence become '?'. Returns the end of what it wrote.
template <class Unit>
char* Cp1251Of(const Unit* s, size_t size, char* out) {
  size_t i = 0;
  while (i < size) {
    const size_t run = CopyAsciiWords(s + i, size - i, out);
    out += run;
    i += run;
    if (i == size) break;
    if (static_cast<std::make_unsigned_t<Unit>>(s[i]) < 0x80) {  // ASCII short of a whole word
      *out++ = static_cast<char>(s[i++]);
      continue;
    }
    size_t taken = 1;
    const char32_t cp = DecodeAt(s, size, i, &taken);
    const int b = cp == kNoCharacter ? -1 : Cp1251ByteOf(cp);
    *out++ = b < 0 ? '?' : static_cast<char>(b);
    i += taken;
  }
  return out;
}

}  // namespace

int Cp1251ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

std::string ToCp1251(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(static_cast<size_t>(Cp1251Of(utf8.data(), utf8.size(), out.data()) - out.data()));
  return out;
}

void AppendCp1251(std::u16string_view utf16, std::string& out) {
  const size_t start = out.size();
  out.resize(start + utf16.size());
  out.resize(static_cast<size_t>(Cp1251Of(utf16.data(), utf16.size(), out.data() + start) - out.data()));
}

namespace {

// The UTF-8 form of every cp1251 byte, so a conversion is one lookup a byte.
struct TUtf8Of {
  uint8_t length;
  char bytes[3];
};

std::array<TUtf8Of, 256> MakeUtf8Table() {
  std::array<TUtf8Of, 256> table{};
  for (int b = 0; b < 256; ++b) {
    std::string one;
    AppendUtf8(one, CodePointOf(static_cast<unsigned char>(b)));
    table[b].length = static_cast<uint8_t>(one.size());
    for (size_t i = 0; i < one.size(); ++i) table[b].bytes[i] = one[i];
  }
  return table;
}

}  // namespace

void FromCp1251Into(std::string_view s, std::string& out) {
  static const std::array<TUtf8Of, 256> table = MakeUtf8Table();
  // Written into a scratch buffer first, so `out` keeps its storage and a
  // reader that converts every record allocates nothing once warm.
  thread_local std::string scratch;
  if (scratch.size() < s.size() * 3) scratch.resize(s.size() * 3);
  char* p = scratch.data();
  size_t i = 0;
  while (i < s.size()) {
    if (const size_t run = CopyAsciiWords(s.data() + i, s.size() - i, p)) {
      p += run;
      i += run;
      continue;
    }
    const TUtf8Of& u = table[static_cast<unsigned char>(s[i++])];
    std::memcpy(p, u.bytes, 3);
    p += u.length;
  }
  out.assign(scratch.data(), static_cast<size_t>(p - scratch.data()));
}

std::string FromCp1251(std::string_view s) {
  std::string out;
  FromCp1251Into(s, out);
  return out;
}

unsigned char Cp1251Upper(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE0) return static_cast<unsigned char>(b - 32);  // а..я
  switch (b) {
    case 0xB8: return 0xA8;  // ё
    case 0xBA: return 0xAA;  // є
    case 0xB3: return 0xB2;  // і
    case 0xBF: return 0xAF;  // ї
    case 0xB4: return 0xA5;  // ґ
    case 0xA2: return 0xA1;  // ў
    case 0x83: return 0x81;
    case 0x90: return 0x80;
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9D: return 0x8D;
    case 0x9E: return 0x8E;
    case 0x9F: return 0x8F;
    case 0xBC: return 0xA3;
    case 0xBE: return 0xBD;
    default: return b;
  }
}

}  // namespace platform
