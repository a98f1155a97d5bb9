#include "platform/Cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>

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

}  // namespace

int Cp1251ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

std::string ToCp1251(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F; len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F; len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07; len = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    bool ok = i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    // An overlong form (C0 8A for a line feed) would smuggle a control or
    // separator byte past anyone who cleaned the UTF-8 text; surrogates and
    // values past U+10FFFF are no characters either.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    int b = Cp1251ByteOf(cp);
    out += b < 0 ? '?' : static_cast<char>(b);
    i += len;
  }
  return out;
}

char* Cp1251Into(std::u16string_view s, char* p) {
  const char16_t* in = s.data();
  const char16_t* const end = in + s.size();
#if defined(__SSE2__)
  // Eight characters at a time while they are ASCII (digits, separators,
  // Latin letters: most of a table's text); a tail of a text of eight or
  // more is taken as the last eight, overlapping what is written already.
  const auto ascii = [](const char16_t* at, __m128i* chars) {
    *chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i high = _mm_and_si128(*chars, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
  };
  __m128i chars;
  bool allAscii = true;
  while (end - in >= 8) {
    if (!ascii(in, &chars)) {
      allAscii = false;
      break;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(chars, chars));
    in += 8;
    p += 8;
  }
  if (allAscii && in < end && end - s.data() >= 8 && ascii(end - 8, &chars)) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p - (in - (end - 8))), _mm_packus_epi16(chars, chars));
    p += end - in;
    in = end;
  }
#endif
  for (; in < end; ++in) {
    const char16_t c = *in;
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
    } else if (c >= 0x0410 && c <= 0x044F) {
      *p++ = static_cast<char>(0xC0 + (c - 0x0410));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A pair is one character above U+FFFF, which cp1251 has not.
      if (c <= 0xDBFF && in + 1 < end && in[1] >= 0xDC00 && in[1] <= 0xDFFF) ++in;
      *p++ = '?';
    } else {
      const int b = Cp1251ByteOf(c);
      *p++ = b < 0 ? '?' : static_cast<char>(b);
    }
  }
  return p;
}

void AppendCp1251(std::u16string_view s, std::string& out) {
  const size_t start = out.size();
  out.resize(start + s.size());
  out.resize(static_cast<size_t>(Cp1251Into(s, out.data() + start) - out.data()));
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
    // Plain ASCII eight bytes at a time.
    if (i + 8 <= s.size()) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        std::memcpy(p, s.data() + i, 8);
        p += 8;
        i += 8;
        continue;
      }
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
