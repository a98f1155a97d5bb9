#pragma once
// What may follow "ATD": a telephone number and the dial modifiers a number
// can hold, nothing that ends the dial or adds a command. A number comes
// from what an operator types and from registry files anyone may edit; sent
// unchecked, "12;&W0 ATZ" would dial, return to command state (';'), store
// the modem's profile and reset it. Allowed:
// - digits 0-9, and + * # (international prefix, star and hash keys);
// - modifiers: ',' pause, 'W' wait for dial tone, 'P' pulse, 'T' tone,
//   '!' hook flash, '@' wait for quiet answer (letters in either case);
// - separators an operator writes and modems skip: blank, '-', '(' and ')'.
// At least one digit must stand in it. Everything else is refused, among it
// ';' (back to command state), letters that select stored or last numbers
// (S=, L), CR and LF (the end of a command line) and every control byte.
#include <cstddef>
#include <string>
#include <string_view>

enum class TDialStringFault { None, Empty, NoDigit, Character };

struct TDialStringCheck {
  TDialStringFault Fault = TDialStringFault::None;
  // Byte offset of the first character not allowed (Fault == Character).
  std::size_t Position = 0;
  bool Ok() const { return Fault == TDialStringFault::None; }
};

// The verdict on a number (UTF-8); blanks alone count as empty.
TDialStringCheck CheckDialString(std::string_view number);
// True when the number may follow "ATD" as it stands.
bool IsDialString(std::string_view number);
// Why a number is refused, in the language (0 English, 1 Russian,
// 2 Ukrainian; another value: English), UTF-8, naming the first character
// not allowed (as «c» U+XXXX, so a control character is named too) and what
// a number may hold. Empty for a number that is a dial string.
std::string DialStringFaultText(std::string_view number, int language);
