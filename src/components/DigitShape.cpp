/*
 * Finds the width of the widest text with few measurements, by replacing every digit with the
 * widest one so that texts differing only in digits share one shape.
 */
#include "components/DigitShape.h"

#include <algorithm>
#include <set>

namespace components {

std::string DigitShape(std::string text, char digit) {
  for (char& ch : text)
    if (ch >= '0' && ch <= '9') ch = digit;
  return text;
}

QString DigitShape(QString text, QChar digit) {
  for (QChar& ch : text)
    if (ch >= QChar('0') && ch <= QChar('9')) ch = digit;
  return text;
}

char WidestDigit(const std::function<int(const std::string&)>& advance) {
  char widest = '0';
  int widestAdvance = advance("0");
  for (char d = '1'; d <= '9'; ++d) {
    // On a tie the lower digit stays.
    const int a = advance(std::string(1, d));
    if (a > widestAdvance) widest = d, widestAdvance = a;
  }
  return widest;
}

int WidestByShape(const std::vector<std::string>& texts, const std::function<int(const std::string&)>& width) {
  int widest = 0;
  char digit = 0;  // measured at the first text that has digits
  std::set<std::string> measured;
  for (const std::string& text : texts) {
    // Empty and blank texts do not count; if there are no others, the result is 0.
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    std::string shape = text;
    if (shape.find_first_of("0123456789") != std::string::npos) {
      if (!digit) digit = WidestDigit(width);
      shape = DigitShape(std::move(shape), digit);
    }
    // Each shape is measured once: "12:30" and "47:59" give the same one.
    if (measured.insert(shape).second) widest = std::max(widest, width(shape));
  }
  return widest;
}

}  // namespace components
