/*
 * Decides whether a text may be dialled and words the refusal when it may not. CheckDialString
 * gives the verdict in one pass over the bytes; IsDialString reduces it to yes or no, and
 * DialStringFaultText runs it again to choose a message by the fault and to name the character at
 * the reported position. No state is kept between calls.
 */
#include "link/serial/DialString.h"

#include <QList>
#include <QString>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Works on single bytes. Bytes of a multi-byte UTF-8 character are all 0x80 or above and end in
// the default, so in valid text the refusal falls on the lead byte, from where NamedCharacter can
// decode.
bool IsAllowed(char c) {
  if (IsDigit(c)) return true;
  switch (c) {
    case '+': case '*': case '#':                          // keys and the international prefix
    case ',': case 'W': case 'w': case 'P': case 'p':      // pause, dial tone, pulse
    case 'T': case 't': case '!': case '@':                // tone, hook flash, quiet answer
    case ' ': case '-': case '(': case ')':                // separators
      return true;
    default:
      return false;
  }
}

// The character at a byte offset of UTF-8 text, named as «c» U+XXXX.
QString NamedCharacter(std::string_view text, std::size_t at) {
  const QString rest = QString::fromUtf8(text.data() + at, static_cast<qsizetype>(text.size() - at));
  // Two UTF-16 units are enough for one code point, as those above U+FFFF take a surrogate pair,
  // which toUcs4 joins.
  const QList<uint> points = rest.left(2).toUcs4();
  const char32_t c = points.isEmpty() ? U'?' : points.front();
  // Control characters are left out between the quotes and named by number only: CR gives «»
  // U+000D.
  const bool shown = c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
  return QString("«%1» U+%2")
      .arg(shown ? QString::fromUcs4(&c, 1) : QString(), QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, '0'));
}

struct Texts {
  const char* empty;
  const char* noDigit;
  const char* character;  // %1: the character
  const char* allowed;
};

// The rows stand in the order of the language numbers, since DialStringFaultText indexes them
// directly.
constexpr Texts kTexts[3] = {
    {"no telephone number is given", "the telephone number holds no digit",
     "the character %1 may not stand in a telephone number",
     "it may hold digits, + * # , W P T ! @, blanks, hyphens and brackets"},
    {"номер телефона не задан", "в номере телефона нет ни одной цифры",
     "символ %1 недопустим в номере телефона",
     "допустимы цифры, + * # , W P T ! @, пробелы, дефисы и скобки"},
    {"номер телефону не задано", "у номері телефону немає жодної цифри",
     "символ %1 неприпустимий у номері телефону",
     "допустимі цифри, + * # , W P T ! @, пропуски, дефіси та дужки"},
};

}  // namespace

TDialStringCheck CheckDialString(std::string_view number) {
  TDialStringCheck check;
  bool digit = false, blank = true;
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    if (!IsAllowed(c)) {
      check.Fault = TDialStringFault::Character;
      check.Position = i;
      // The first bad character ends the check, so "abc" is reported as Character and not as
      // NoDigit.
      return check;
    }
    digit = digit || IsDigit(c);
    blank = blank && c == ' ';
  }
  // blank starts true, so a number of no characters is Empty as well; "--" is not blank and gives
  // NoDigit.
  if (blank) check.Fault = TDialStringFault::Empty;
  else if (!digit) check.Fault = TDialStringFault::NoDigit;
  return check;
}

bool IsDialString(std::string_view number) { return CheckDialString(number).Ok(); }

std::string DialStringFaultText(std::string_view number, int language) {
  const TDialStringCheck check = CheckDialString(number);
  const Texts& t = kTexts[language >= 0 && language <= 2 ? language : 0];
  switch (check.Fault) {
    case TDialStringFault::None: return {};
    case TDialStringFault::Empty: return t.empty;
    case TDialStringFault::NoDigit: return std::string(t.noDigit) + "; " + t.allowed;
    case TDialStringFault::Character:
      return QString::fromUtf8(t.character).arg(NamedCharacter(number, check.Position)).toStdString() + "; " +
             t.allowed;
  }
  return {};
}
