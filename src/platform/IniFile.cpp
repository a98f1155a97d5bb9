#include "platform/IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "platform/TextUtil.h"

namespace platform {
namespace {

bool IsSectionLine(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = Trim(t.substr(1, close - 1));
  return true;
}

bool SplitEntry(const std::string& line, std::string* key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  if (key) *key = Trim(t.substr(0, eq));
  if (value) *value = Trim(t.substr(eq + 1));
  return true;
}

// Range [begin, end) of the lines belonging to a section (after its header);
// begin is the header line index, or -1 when absent.
struct SectionRange {
  long header = -1;
  size_t end = 0;
};

SectionRange FindSection(const std::vector<std::string>& lines, const std::string& section) {
  SectionRange r;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (IsSectionLine(lines[i], &name)) {
      if (r.header >= 0) {
        r.end = i;
        return r;
      }
      if (EqualNoCase(name, section)) r.header = static_cast<long>(i);
    }
  }
  r.end = lines.size();
  return r;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TIniFile::CleanSection(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n' && c != ']' && c != '[') out += c;
  return Trim(out);
}

std::string TIniFile::CleanKey(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '\r' && c != '\n' && c != '=' && c != '[') out += c;
  out = Trim(out);
  while (!out.empty() && out[0] == ';') out.erase(0, 1);
  return out;
}

std::string TIniFile::CleanValue(const std::string& s) {
  std::string out;
  for (char c : s) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

std::vector<std::string> TIniFile::Load() const {
  std::vector<std::string> lines;
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) return lines;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = FromCp1251(ss.str());
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(cur);
  }
  return lines;
}

bool TIniFile::Save(const std::vector<std::string>& lines) const {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  std::string bytes = ToCp1251(text);
  std::string tmp = fileName_ + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), fileName_.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return def;
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string k, v;
    if (SplitEntry(lines[i], &k, &v) && EqualNoCase(k, key)) return v;
  }
  return def;
}

long long TIniFile::ReadInt64(const std::string& section, const std::string& key,
                              long long def) const {
  std::string v = ReadString(section, key, "");
  long long out = 0;
  return ParseInt(v, &out) ? out : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string v = ReadString(section, key, "");
  long long out = 0;
  if (!ParseInt(v, &out)) return def;
  // Decimal values must fit 32 signed bits; hexadecimal ones may use all 32
  // bits and wrap ("$FFFFFFFF" is -1), as the class library reads them.
  const bool hex = v.find('$') != std::string::npos || v.find("0x") != std::string::npos ||
                   v.find("0X") != std::string::npos;
  if (out < -2147483648LL || out > (hex ? 4294967295LL : 2147483647LL)) return def;
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(out)));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  std::string v = ReadString(section, key, "");
  double out = 0;
  return ParseFloat(v, &out) ? out : def;
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  std::string sec = CleanSection(section);
  std::string k = CleanKey(key);
  // The empty key is a key ("=value"), as the system's profile calls write
  // it; a key that only cleaning emptied is refused.
  if (sec.empty() || (k.empty() && !Trim(key).empty())) return false;
  std::string line = k + "=" + CleanValue(value);
  auto lines = Load();
  SectionRange r = FindSection(lines, sec);
  if (r.header < 0) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
    lines.push_back("[" + sec + "]");
    lines.push_back(line);
    return Save(lines);
  }
  size_t last = static_cast<size_t>(r.header);
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string kk;
    if (SplitEntry(lines[i], &kk, nullptr) && EqualNoCase(kk, k)) {
      lines[i] = line;
      return Save(lines);
    }
    if (!Trim(lines[i]).empty()) last = i;
  }
  lines.insert(lines.begin() + static_cast<long>(last) + 1, line);
  return Save(lines);
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return WriteString(section, key, buf);
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> out;
  for (const auto& l : Load()) {
    std::string name;
    if (IsSectionLine(l, &name)) out.push_back(name);
  }
  return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return out;
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string k;
    if (SplitEntry(lines[i], &k, nullptr)) out.push_back(k);
  }
  return out;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> out;
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return out;
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string k, v;
    if (SplitEntry(lines[i], &k, &v)) out.push_back(k + "=" + v);
  }
  return out;
}

bool TIniFile::SectionExists(const std::string& section) const {
  auto lines = Load();
  return FindSection(lines, section).header >= 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return false;
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string k;
    if (SplitEntry(lines[i], &k, nullptr) && EqualNoCase(k, key)) return true;
  }
  return false;
}

bool TIniFile::EraseSection(const std::string& section) {
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return true;
  lines.erase(lines.begin() + r.header, lines.begin() + static_cast<long>(r.end));
  return Save(lines);
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  auto lines = Load();
  SectionRange r = FindSection(lines, section);
  if (r.header < 0) return true;
  for (size_t i = static_cast<size_t>(r.header) + 1; i < r.end; ++i) {
    std::string k;
    if (SplitEntry(lines[i], &k, nullptr) && EqualNoCase(k, key)) {
      lines.erase(lines.begin() + static_cast<long>(i));
      return Save(lines);
    }
  }
  return true;
}

}  // namespace platform
