#include "pollkeeper/TreeDates.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/TextUtil.h"

namespace pollkeeper {

namespace {

std::string FixedText(const QDate& d, const QTime& t) {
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

// Four-digit years written by hand: the tree's save writes one per element.
bool FourDigitYear(const QDate& d) { return d.year() >= 1000 && d.year() <= 9999; }

}  // namespace

std::string TreeDateTimeText(const QDateTime& value) {
  const QDate d = value.date();
  const QTime t = value.time();
  if (!d.isValid() || !t.isValid() || !FourDigitYear(d)) return value.toString("dd.MM.yyyy HH:mm:ss").toStdString();
  return FixedText(d, t);
}

std::string TreeDateTimeText(const TTreeDate& value) {
  if (!value.IsValid()) return {};
  // Other years as Qt formats them; in UTC, which holds every date and time.
  if (!FourDigitYear(value.Date()))
    return QDateTime(value.Date(), value.Time(), Qt::UTC).toString("dd.MM.yyyy HH:mm:ss").toStdString();
  return FixedText(value.Date(), value.Time());
}

namespace {

int FullYear(int y, int digits) {
  if (digits > 2) return y;
  return y < 50 ? 2000 + y : 1900 + y;
}

constexpr qint64 kDayMs = 86400000;

TTreeDate FromDayCount(const std::string& text) {
  double days = 0;
  if (!platform::ParseFloat(text, &days) || !std::isfinite(days) || days < 0 || days > 2958465) return {};
  const double whole = std::floor(days);
  qint64 ms = std::llround((days - whole) * double(kDayMs));
  QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
  if (ms >= kDayMs) {
    date = date.addDays(1);
    ms -= kDayMs;
  }
  return TTreeDate(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

}  // namespace

TTreeDate ParseTreeDateTime(const std::string& raw) {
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
  return TTreeDate(date, time);
}

namespace {

constexpr qint64 kEpochJulianDay = 2440588;  // 1970-01-01

// The machine's time zone with its rules read once. Local time through the
// C library looks the zone file up again at every call while TZ is unset
// (the usual setting), some ten file-status calls a moment; the due search
// asks for a moment per element. Read again only when TZ itself changes.
const QTimeZone& LocalZone() {
  static std::optional<std::string> readFor;
  static QTimeZone zone;
  const char* tz = std::getenv("TZ");
  const std::string now = tz ? std::string("=") + tz : std::string();  // "" for unset, "=" for empty
  if (!readFor || *readFor != now) {
    zone = QTimeZone::systemTimeZone();
    readFor = now;
  }
  return zone;
}

// The wall-clock reading local time shows at the moment `utcMs`, in the
// same units: milliseconds from 1970-01-01 00:00 of the wall clock.
qint64 LocalWallMs(qint64 utcMs) {
  return utcMs + qint64(LocalZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC))) * 1000;
}

QDateTime Moment(qint64 utcMs) { return QDateTime::fromMSecsSinceEpoch(utcMs, LocalZone()); }

}  // namespace

QDateTime LocalMoment(const QDate& date, const QTime& time) {
  if (!date.isValid() || !time.isValid()) return {};
  const qint64 wall = (date.toJulianDay() - kEpochJulianDay) * kDayMs + time.msecsSinceStartOfDay();
  // The moments the wall time gives under the offsets a day before and a
  // day after: one of them shows it, unless the clocks skip it.
  const qint64 dayBefore = wall - kDayMs, dayAfter = wall + kDayMs;
  const qint64 a = wall - (LocalWallMs(dayBefore) - dayBefore);
  const qint64 b = wall - (LocalWallMs(dayAfter) - dayAfter);
  qint64 early = std::min(a, b), late = std::max(a, b);
  if (LocalWallMs(early) == wall) return Moment(early);
  if (LocalWallMs(late) == wall) return Moment(late);
  // Skipped: the clocks show less than `wall` at `early` and more at
  // `late`; the change-over between them is the first moment after it.
  while (late - early > 1) {
    const qint64 mid = early + (late - early) / 2;
    (LocalWallMs(mid) >= wall ? late : early) = mid;
  }
  return Moment(late);
}

}  // namespace pollkeeper
