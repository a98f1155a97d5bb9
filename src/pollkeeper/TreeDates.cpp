#include "pollkeeper/TreeDates.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/TextUtil.h"

namespace pollkeeper {

std::string TreeDateTimeText(const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  // Four-digit years written by hand: the tree's save writes one per element.
  if (!d.isValid() || !t.isValid() || d.year() < 1000 || d.year() > 9999)
    return value.toString("dd.MM.yyyy HH:mm:ss").toStdString();
  char text[20];
  auto two = [&text](int at, int v) {
    text[at] = char('0' + v / 10);
    text[at + 1] = char('0' + v % 10);
  };
  two(0, d.day());
  text[2] = '.';
  two(3, d.month());
  text[5] = '.';
  two(6, d.year() / 100);
  two(8, d.year() % 100);
  text[10] = ' ';
  two(11, t.hour());
  text[13] = ':';
  two(14, t.minute());
  text[16] = ':';
  two(17, t.second());
  return std::string(text, 19);
}

namespace {

int FullYear(int y, int digits) {
  if (digits > 2) return y;
  return y < 50 ? 2000 + y : 1900 + y;
}

QDateTime FromDayCount(const std::string& text) {
  double days = 0;
  if (!platform::ParseFloat(text, &days) || !std::isfinite(days) || days < 0 || days > 2958465) return {};
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  const double whole = std::floor(days);
  const qint64 ms = std::llround((days - whole) * 86400000.0);
  return epoch.addDays(static_cast<qint64>(whole)).addMSecs(ms);
}

}  // namespace

QDateTime ParseTreeDateTime(const std::string& raw) {
  const QString text = QString::fromStdString(platform::Trim(raw));
  static const QRegularExpression re(
      R"(^(\d{1,4})[./-](\d{1,2})[./-](\d{1,4})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:[.,]\d+)?)?)?$)");
  const auto m = re.match(text);
  if (!m.hasMatch()) return FromDayCount(raw);
  const bool yearFirst = m.captured(1).size() == 4;
  const QString y = yearFirst ? m.captured(1) : m.captured(3);
  const int day = (yearFirst ? m.captured(3) : m.captured(1)).toInt();
  const QDate date(FullYear(y.toInt(), static_cast<int>(y.size())), m.captured(2).toInt(), day);
  const QTime time(m.captured(4).isEmpty() ? 0 : m.captured(4).toInt(),
                   m.captured(5).isEmpty() ? 0 : m.captured(5).toInt(),
                   m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

}  // namespace pollkeeper
