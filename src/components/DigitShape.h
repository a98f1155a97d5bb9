#pragma once
// How wide a number text can print: as wide as its shape with every digit
// the font's widest. Texts of one shape (the same characters, digits aside)
// are measured once. The grids on screen and the columns of every printed
// report measure their widest cells by this one rule.
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace components {

// The text with every digit '0'..'9' as `digit`.
std::string DigitShape(std::string text, char digit = '0');
QString DigitShape(QString text, QChar digit);

// The digit `advance` measures widest (the lowest of equals).
char WidestDigit(const std::function<int(const std::string&)>& advance);

// The widest of the texts as `width` measures them, each shape once, with
// every digit the widest; blank texts count as nothing.
int WidestByShape(const std::vector<std::string>& texts, const std::function<int(const std::string&)>& width);

}  // namespace components
