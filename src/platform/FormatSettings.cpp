/*
 * Renders dates and times from Delphi-style patterns, with the separators and default patterns
 * held in one shared settings object. The public functions choose a pattern and hand it to Format,
 * which walks it run by run and calls itself where a letter stands for a whole settings pattern.
 * ShortDateEditFormat instead translates the short date pattern into Qt's own notation. Settings
 * are read at each call, so a change shows in the next text made.
 */
#include "platform/FormatSettings.h"

#include <cctype>
#include <cstdio>

namespace platform {

// Returns a reference to the single instance, created on first use; writing through it changes the
// output of every function here.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

namespace {

const char* const kShortMonth[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonth[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday; the
// lookups subtract 1.
const char* const kShortDay[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDay[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday"};

std::string Pad(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// Counts how many times the letter repeats from `i` on, in either case. `lower` must be given in
// lower case, as only the pattern's character is folded.
size_t RunOf(const std::string& f, size_t i, char lower) {
  size_t n = 0;
  while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == lower) ++n;
  return n;
}

// Appends to `out`. `depth` is 0 for the caller's pattern and grows by one per nested pattern;
// from 2 on, letters that stand for a settings pattern add nothing, so settings that refer to
// themselves cannot recurse forever.
void Format(const std::string& f, const QDateTime& v, std::string& out, int depth) {
  const TFormatSettings& fs = FormatSettings();
  QDate d = v.date();
  QTime t = v.time();
  bool lastWasHour = false;
  for (size_t i = 0; i < f.size();) {
    char c = f[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') {
      size_t end = f.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text; `i` then passes the end
      // and the loop stops.
      if (end == std::string::npos) end = f.size();
      out += f.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if (c == '/') { out += fs.DateSeparator; ++i; continue; }
    if (c == ':') { out += fs.TimeSeparator; ++i; continue; }
    switch (lc) {
      case 'c':
        if (depth < 2) {
          Format(fs.ShortDateFormat, v, out, depth + 1);
          // At exactly midnight 'c' gives the date alone.
          if (t != QTime(0, 0)) {
            out += ' ';
            Format(fs.LongTimeFormat, v, out, depth + 1);
          }
        }
        ++i;
        lastWasHour = false;
        continue;
      case 'd': {
        size_t n = RunOf(f, i, 'd');
        if (n == 1) out += std::to_string(d.day());
        else if (n == 2) out += Pad(d.day(), 2);
        else if (n == 3) out += kShortDay[d.dayOfWeek() - 1];
        else if (n == 4) out += kLongDay[d.dayOfWeek() - 1];
        else if (n == 5) { if (depth < 2) Format(fs.ShortDateFormat, v, out, depth + 1); }
        else if (depth < 2) Format(fs.LongDateFormat, v, out, depth + 1);
        // At most six letters are used up at once, so a run of seven gives the long date and then
        // the plain day number.
        i += n > 6 ? 6 : n;
        lastWasHour = false;
        continue;
      }
      case 'm': {
        size_t n = RunOf(f, i, 'm');
        // One or two m's after an hour mean minutes. Separators, quoted text and other literals
        // leave the flag set, so "hh:mm" works; the first 'm' run clears it. For 14:05 on 7 March,
        // "hh:mm mm" gives "14:05 03".
        if (lastWasHour && n <= 2) {
          out += n == 1 ? std::to_string(t.minute()) : Pad(t.minute(), 2);
        } else if (n == 1) out += std::to_string(d.month());
        else if (n == 2) out += Pad(d.month(), 2);
        else if (n == 3) out += kShortMonth[d.month() - 1];
        else out += kLongMonth[d.month() - 1];
        i += n > 4 ? 4 : n;
        lastWasHour = false;
        continue;
      }
      case 'n': {
        size_t n = RunOf(f, i, 'n');
        out += n == 1 ? std::to_string(t.minute()) : Pad(t.minute(), 2);
        i += n > 2 ? 2 : n;
        lastWasHour = false;
        continue;
      }
      case 'y': {
        size_t n = RunOf(f, i, 'y');
        // One or two letters give two digits, longer runs at least four: 2024 is "24" for "yy" and
        // "2024" for "yyy". The whole run is used up, whatever its length.
        out += n <= 2 ? Pad(d.year() % 100, 2) : Pad(d.year(), 4);
        i += n;
        lastWasHour = false;
        continue;
      }
      case 'h': {
        size_t n = RunOf(f, i, 'h');
        out += n == 1 ? std::to_string(t.hour()) : Pad(t.hour(), 2);
        i += n > 2 ? 2 : n;
        lastWasHour = true;
        continue;
      }
      case 's': {
        size_t n = RunOf(f, i, 's');
        out += n == 1 ? std::to_string(t.second()) : Pad(t.second(), 2);
        i += n > 2 ? 2 : n;
        lastWasHour = false;
        continue;
      }
      case 'z': {
        size_t n = RunOf(f, i, 'z');
        // These are milliseconds, not a decimal fraction: 7 ms is "7" for "z" and "007" for "zzz".
        out += n >= 3 ? Pad(t.msec(), 3) : std::to_string(t.msec());
        i += n;
        continue;
      }
      case 't': {
        size_t n = RunOf(f, i, 't');
        if (depth < 2) Format(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, out, depth + 1);
        i += n > 2 ? 2 : n;
        lastWasHour = false;
        continue;
      }
      default:
        out += c;
        ++i;
    }
  }
}

}  // namespace

std::string FormatDateTime(const std::string& format, const QDateTime& value) {
  std::string out;
  Format(format, value, out, 0);
  return out;
}

std::string DateTimeToStr(const QDateTime& value) {
  // Unlike the 'c' pattern, this prints the time at midnight too.
  return FormatDateTime(FormatSettings().ShortDateFormat + " " + FormatSettings().LongTimeFormat,
                        value);
}

std::string DateToStr(const QDate& value) {
  return FormatDateTime(FormatSettings().ShortDateFormat, QDateTime(value, QTime(0, 0)));
}

std::string TimeToStr(const QTime& value) {
  // The date only completes the QDateTime; it shows only if the time pattern itself asks for date
  // parts.
  return FormatDateTime(FormatSettings().LongTimeFormat, QDateTime(QDate(2000, 1, 1), value));
}

// Qt reads 'M' as month and 'm' as minutes, so the month letter is always raised. Other letters
// are quoted so that Qt does not take them as pattern letters; "dd/mm/yyyy" with the separator '.'
// becomes "dd.MM.yyyy".
QString ShortDateEditFormat() {
  QString out;
  for (char c : FormatSettings().ShortDateFormat) {
    switch (c) {
      case 'd': case 'D': out += 'd'; break;
      case 'm': case 'M': out += 'M'; break;
      case 'y': case 'Y': out += 'y'; break;
      case '/': out += QChar(FormatSettings().DateSeparator); break;
      default:
        if (QChar::fromLatin1(c).isLetter()) out += QString("'%1'").arg(QChar::fromLatin1(c));
        else out += QChar::fromLatin1(c);
    }
  }
  return out;
}

}  // namespace platform
