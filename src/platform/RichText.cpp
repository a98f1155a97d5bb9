#include "platform/RichText.h"

#include <cstdio>

#include "platform/Cp1251.h"

namespace platform {
namespace {

// A UTF-8 text as RTF body text: the three characters RTF reserves are
// escaped, tabs become \tab, other control characters are dropped.
std::string Escaped(const std::string& utf8) {
  std::string out;
  for (unsigned char c : ToCp1251(utf8)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (c >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", c);
      out += hex;
    } else if (c >= 0x20) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string RichTextDocument(const std::vector<std::string>& lines, const std::string& fontFamily, int pointSize) {
  if (pointSize <= 0) pointSize = 10;
  std::string doc = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049{\\fonttbl{\\f0\\fnil\\fcharset204 " +
                    Escaped(fontFamily) + ";}}\r\n";
  doc += "\\viewkind4\\uc1\\pard\\f0\\fs" + std::to_string(pointSize * 2) + " ";
  for (const std::string& line : lines) doc += Escaped(line) + "\\par\r\n";
  doc += "}\r\n";
  return doc;
}

}  // namespace platform
