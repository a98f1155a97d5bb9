/*
 * Takes modem command lines and answers apart as plain text. The command side rests on Normalize,
 * which strips a line to its basic commands before FindATCommand, ATResultCodesOn and
 * HasRegisterWrite search it; ATConnectKind builds on FindATCommand. On the answer side,
 * ATResultLine cuts out the last complete line, ATSplitAnswer parts the echoed command from the
 * answer, and ATResultToME turns a result, in digits or words, into a number. No state is kept
 * between calls.
 */
#include "link/serial/HayesText.h"

#include <cctype>
#include <vector>

#include "platform/TextUtil.h"

// Replaces s only when the trimmed text is a whole number, and otherwise returns false with s
// untouched. A number without a text of its own, such as 5 or -1, becomes "UNKNOWN" and still
// returns true.
bool ATShortToLong(std::string& s) {
  long long v = 0;
  std::string t = platform::Trim(s);
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return false;
  if (!platform::ParseInt(t, &v)) return false;
  if (v >= 0 && v <= 4) s = kATResultTexts[v];
  else if (v == 6) s = "NO DIALTONE";
  else if (v == 7) s = "BUSY";
  else if (v == 8) s = "NO ANSWER";
  else s = "UNKNOWN";
  return true;
}

int ATResultToME(std::string s) {
  if (!s.empty() && std::isdigit(static_cast<unsigned char>(s[0]))) {
    // A numeric result is first turned into its text, so "7" becomes "BUSY" and then takes the
    // same path as a result in words.
    s = s.substr(0, 3);
    ATShortToLong(s);
  }
  if (s == "UNKNOWN") return kATUnknown;
  if (s.empty()) return -1;
  // Only the beginning has to match, so words after the result text do no harm. The lowest
  // matching index wins.
  for (int i = 0; i < 8; ++i)
    if (s.compare(0, std::string(kATResultTexts[i]).size(), kATResultTexts[i]) == 0) return i;
  return -1;
}

namespace {

// The normalised command; `from` (when given) receives, for each of its
// characters, the index of that character in cmd.
std::string Normalize(const std::string& cmd, std::vector<size_t>* from) {
  std::string out;
  for (size_t i = 0; i < cmd.size(); ++i) {
    const char c = cmd[i];
    if (c == ' ') continue;
    if (c == '#' || c == '-' || c == '+') {
      size_t j = i + 1;
      for (; j < cmd.size(); ++j) {
        const char d = cmd[j];
        if (d == ' ') continue;
        if (d == '=' || d == '?') break;
        if (c != '+' && std::isdigit(static_cast<unsigned char>(d))) break;
      }
      // The loop's own ++i then steps past the stop character. "AT+FCLASS=1" thus becomes "AT1",
      // and "AT-X3E1" becomes "ATE1".
      i = j;  // up to and including the stop character
      continue;
    }
    out.push_back(c);
    if (from) from->push_back(i);
    // Stopping here keeps letters and digits of the number, such as the P in "ATDP12", from being
    // taken for commands.
    if (c == 'D' || c == 'd') break;  // the dial string does not count
  }
  return out;
}

// The text sought for a command: a lone A or D, a trailing '0' dropped.
std::string SoughtCommand(const std::string& sub) {
  if (sub[0] == 'A' || sub[0] == 'D') return sub.substr(0, 1);
  // "Q0" is sought as "Q", so that the command is also found where its zero was left out.
  if (sub.size() > 1 && sub.back() == '0') return sub.substr(0, sub.size() - 1);
  return sub;
}

// Indices in the normalised command s where `want` stands as a command of
// its own: after a blank, a digit, '=', '?' or an upper-case letter (so
// "&Q1" is another command than "Q1"). Tried from the third character on.
std::vector<size_t> CommandPlaces(const std::string& s, const std::string& want, bool firstOnly) {
  std::vector<size_t> places;
  if (s.size() < 2 || s.compare(0, 2, "AT") != 0 || want.empty()) return places;
  for (size_t pos = 2; pos + want.size() <= s.size(); ++pos) {
    if (s.compare(pos, want.size(), want) != 0) continue;
    // At the first place this is the T of "AT", an upper-case letter, so a command right after the
    // prefix counts.
    const unsigned char before = static_cast<unsigned char>(s[pos - 1]);
    if (before == ' ' || std::isdigit(before) || before == '=' || before == '?' ||
        (before >= 'A' && before <= 'Z')) {
      places.push_back(pos);
      if (firstOnly) break;
    }
  }
  return places;
}

}  // namespace

std::string NormalizeATCommand(const std::string& cmd) { return Normalize(cmd, nullptr); }

int FindATCommand(const std::string& cmd, const std::string& sub) {
  if (sub.empty()) return 0;
  const std::vector<size_t> places = CommandPlaces(NormalizeATCommand(cmd), SoughtCommand(sub), true);
  // The result is a 1-based place in the normalised text, not in cmd, and 0 means not found: "Q1"
  // in "AT E1 Q1" is sought in "ATE1Q1" and gives 5.
  return places.empty() ? 0 : static_cast<int>(places[0]) + 1;
}

std::string ATResultCodesOn(std::string cmd) {
  std::vector<size_t> from;
  const std::string s = Normalize(cmd, &from);
  // from leads back to the digit in the original line, so blanks and length stay as they were: in
  // "AT Q 1" the place is 2, from[3] is 5, and the line becomes "AT Q 0".
  for (size_t pos : CommandPlaces(s, "Q1", false)) cmd[from[pos + 1]] = '0';
  return cmd;
}

bool HasRegisterWrite(const std::string& cmd) {
  std::string s = platform::UpperCase(NormalizeATCommand(cmd));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 'S') continue;
    // Each S is tried as if it began the line, so in "ATS7S0=1" the first S fails on its non-digit
    // and the second succeeds.
    std::string w = "AT" + s.substr(i);
    if (w.size() < 5 || w.compare(0, 3, "ATS") != 0) continue;
    size_t eq = w.find('=');
    if (eq == std::string::npos) continue;
    size_t pos = eq + 1;  // 1-based
    // Allows at most three characters between S and '=', and asks for something after it. "ATS0=1"
    // has '=' at index 4, so pos is 5 and passes.
    if (pos < 4 || pos > 7 || eq + 1 >= w.size()) continue;
    bool digits = true;
    for (size_t k = 3; k < eq; ++k)
      if (!std::isdigit(static_cast<unsigned char>(w[k]))) digits = false;
    if (pos == 4 || digits) return true;
  }
  return false;
}

int ATConnectKind(const std::string& cmd) {
  if (FindATCommand(cmd, "A") > 0) return 2;
  if (FindATCommand(cmd, "D") > 0) {
    // The ';' is looked for in cmd itself, because normalising cuts off the dial string. "ATD12;"
    // gives 0 and "ATD12" gives 1.
    std::string c = cmd;
    while (!c.empty() && (c.back() == '\r' || c.back() == '\n')) c.pop_back();
    return (!c.empty() && c.back() == ';') ? 0 : 1;
  }
  return 0;
}

bool ATResultLine(const std::string& text, std::string& line, size_t& lineStart) {
  if (text.empty() || text.back() != '\r') return false;
  size_t last = text.size() - 1;
  if (last == 0) return false;
  // The line must have a CR on both sides. "\rOK\r" gives "OK" with lineStart 0, the index of the
  // CR before it; "OK\r" alone is refused.
  size_t prev = text.rfind('\r', last - 1);
  if (prev == std::string::npos) return false;
  lineStart = prev;
  line = text.substr(prev + 1, last - prev - 1);
  return true;
}

void ATSplitAnswer(std::string text, const std::string& lastCommand, std::string& command,
                   std::string& answer) {
  while (text.size() >= 2 && static_cast<unsigned char>(text[0]) <= 30) text.erase(0, 1);
  // With an echo in front, the first line is the command: "ATI\r\r12\rOK\r" gives "ATI" and the
  // answer "12\r\nOK". Without one, lastCommand stands in, except "A/", which leaves the command
  // empty.
  std::string upper = platform::UpperCase(text);
  if (upper.compare(0, 2, "AT") != 0 && upper.compare(0, 2, "A/") != 0) {
    command = platform::EqualNoCase(lastCommand, "A/") ? "" : lastCommand;
  } else {
    size_t cr = text.find('\r');
    command = text.substr(0, cr);
    text.erase(0, cr == std::string::npos ? text.size() : cr + 1);
  }
  while (!text.empty() && text.front() == '\r') text.erase(0, 1);
  while (!text.empty() && text.back() == '\r') text.pop_back();
  answer.clear();
  for (char c : text) {
    answer.push_back(c);
    if (c == '\r') answer.push_back('\n');
  }
}
