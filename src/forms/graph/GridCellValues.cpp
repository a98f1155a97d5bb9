/*
 * Turns the text of a grid cell into an optional number. Text in brackets goes to the number
 * parser, while plain text with a colon is read only as a duration, with no second try as a
 * number.
 */
#include "forms/graph/GridCellValues.h"

#include <QStringList>

#include "platform/Convert.h"

namespace forms {

namespace {

std::optional<double> Number(const QString& text) {
  try {
    return static_cast<double>(platform::StrToFloat(text.toStdString()));
  } catch (const platform::EConvertError&) {
    return std::nullopt;
  }
}

// Hours, minutes and seconds (hours of any width) as a number of hours.
std::optional<double> Duration(const QString& text) {
  const QStringList parts = text.trimmed().split(':');
  if (parts.size() != 3) return std::nullopt;
  bool okH = false, okM = false, okS = false;
  const qlonglong h = parts[0].toLongLong(&okH);
  const int m = parts[1].toInt(&okM);
  const int s = parts[2].toInt(&okS);
  // Hours may pass 23, but minutes and seconds stop at 59: "25:30:36" gives 25 + 0.5 + 0.01 =
  // 25.51.
  if (!okH || !okM || !okS || h < 0 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  return static_cast<double>(h) + m / 60.0 + s / 3600.0;
}

}  // namespace

std::optional<double> BracketValue(const QString& text) {
  if (text.isEmpty()) return 0.0;
  const qsizetype open = text.indexOf('(');
  if (open < 0) return Number(text);
  const qsizetype close = text.indexOf(')');
  // Also covers a missing ")", where close is -1, and a ")" that comes before the "(".
  if (close <= open) return std::nullopt;
  return Number(text.mid(open + 1, close - open - 1));
}

std::optional<double> PlainValue(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  if (text.contains(':')) return Duration(text);
  return Number(text);
}

}  // namespace forms
