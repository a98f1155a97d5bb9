#include "link/serial/HayesText.h"

#include <cctype>

#include "platform/TextUtil.h"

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
    s = s.substr(0, 3);
    ATShortToLong(s);
  }
  if (s == "UNKNOWN") return kATUnknown;
  if (s.empty()) return -1;
  for (int i = 0; i < 8; ++i)
    if (s.compare(0, std::string(kATResultTexts[i]).size(), kATResultTexts[i]) == 0) return i;
  return -1;
}

std::string NormalizeATCommand(const std::string& cmd) {
  std::string s;
  for (char c : cmd)
    if (c != ' ') s.push_back(c);
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '#' || c == '-' || c == '+') {
      size_t j = i + 1;
      for (; j < s.size(); ++j) {
        char d = s[j];
        if (d == '=' || d == '?') break;
        if (c != '+' && std::isdigit(static_cast<unsigned char>(d))) break;
      }
      i = j;  // up to and including the stop character
      continue;
    }
    out.push_back(c);
    if (c == 'D' || c == 'd') break;  // the dial string does not count
  }
  return out;
}

int FindATCommand(const std::string& cmd, const std::string& sub) {
  std::string s = NormalizeATCommand(cmd);
  if (s.size() < 2 || s.compare(0, 2, "AT") != 0 || sub.empty()) return 0;
  std::string want = sub;
  if (want[0] == 'A' || want[0] == 'D') want = want.substr(0, 1);
  else if (want.size() > 1 && want.back() == '0') want.pop_back();
  for (size_t pos = 2; pos + want.size() <= s.size(); ++pos) {
    if (s.compare(pos, want.size(), want) != 0) continue;
    unsigned char before = static_cast<unsigned char>(s[pos - 1]);
    if (before == ' ' || std::isdigit(before) || before == '=' || before == '?' ||
        (before >= 'A' && before <= 'Z'))
      return static_cast<int>(pos) + 1;
  }
  return 0;
}

bool HasRegisterWrite(const std::string& cmd) {
  std::string s = platform::UpperCase(NormalizeATCommand(cmd));
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 'S') continue;
    std::string w = "AT" + s.substr(i);
    if (w.size() < 5 || w.compare(0, 3, "ATS") != 0) continue;
    size_t eq = w.find('=');
    if (eq == std::string::npos) continue;
    size_t pos = eq + 1;  // 1-based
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
  size_t prev = text.rfind('\r', last - 1);
  if (prev == std::string::npos) return false;
  lineStart = prev;
  line = text.substr(prev + 1, last - prev - 1);
  return true;
}

void ATSplitAnswer(std::string text, const std::string& lastCommand, std::string& command,
                   std::string& answer) {
  while (text.size() >= 2 && static_cast<unsigned char>(text[0]) <= 30) text.erase(0, 1);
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
