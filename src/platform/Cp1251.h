#pragma once
// Code page 1251 at the file and wire boundaries; UTF-8 everywhere in memory.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 text to code page 1251 bytes; characters with no cp1251 form and
// invalid UTF-8 (overlong forms, surrogates, stray bytes) become '?'.
std::string ToCp1251(std::string_view utf8);
// UTF-16 text (a QString's) appended to `out` by the same conversion: the
// bytes ToCp1251 makes of its UTF-8 form (a surrogate pair, a character
// cp1251 has not, and a lone surrogate are each one '?').
void AppendCp1251(std::u16string_view utf16, std::string& out);
// Code page 1251 bytes to UTF-8 text.
std::string FromCp1251(std::string_view cp1251);
// The same into `out`, reusing its storage (for readers that convert many
// records).
void FromCp1251Into(std::string_view cp1251, std::string& out);
// One code point (U+0000..U+FFFF) to its cp1251 byte, or -1 when it has none.
int Cp1251ByteOf(char32_t cp);
// Upper case of a cp1251 byte (Latin and Cyrillic letters).
unsigned char Cp1251Upper(unsigned char b);

}  // namespace platform
