#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <QStringDecoder>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/IniText.h"
#include "platform/TextUtil.h"

namespace platform {

// The file as lines, with an index of its sections and their keys.
struct TIniFile::TParsed {
  struct TSection {
    std::string name;
    size_t header = 0;  // index of the "[name]" line
    size_t end = 0;     // index of the next section's header, or the line count
    std::vector<std::pair<std::string, std::string>> entries;  // in file order
    std::unordered_map<std::string, size_t> first;  // upper-case key -> entry
  };
  std::vector<std::string> lines;  // UTF-8
  std::vector<TSection> sections;  // in file order, duplicates kept
  std::unordered_map<std::string, size_t> firstSection;  // upper-case name -> section

  const TSection* FindSection(const std::string& name) const {
    auto it = firstSection.find(UpperCase(name));
    return it == firstSection.end() ? nullptr : &sections[it->second];
  }
};

struct TIniFile::TCache {
  std::mutex mutex;
  bool valid = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime = 0, ctime = 0;  // nanoseconds
  int64_t readAt = 0;            // when the bytes were read (nanoseconds)
  std::string raw;               // the bytes on disk
  std::shared_ptr<const TParsed> parsed;
};

namespace {

// A file changed within this time of being read may change again without
// its times showing it (file systems keep coarse times): it is compared by
// its bytes on the next read.
constexpr int64_t kTimeResolutionNs = 1'000'000'000;

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return Nanoseconds(t);
}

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

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    size_t end = nl == std::string::npos ? text.size() : nl;
    size_t len = end - from;
    if (len > 0 && text[end - 1] == '\r') --len;
    lines.emplace_back(text, from, len);
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return lines;
}

std::shared_ptr<TIniFile::TParsed> Parse(std::vector<std::string> lines) {
  auto p = std::make_shared<TIniFile::TParsed>();
  p->lines = std::move(lines);
  for (size_t i = 0; i < p->lines.size(); ++i) {
    std::string name;
    if (IsSectionLine(p->lines[i], &name)) {
      if (!p->sections.empty()) p->sections.back().end = i;
      p->firstSection.emplace(UpperCase(name), p->sections.size());
      p->sections.push_back({std::move(name), i, p->lines.size(), {}, {}});
      continue;
    }
    if (p->sections.empty()) continue;
    std::string k, v;
    if (!SplitEntry(p->lines[i], &k, &v)) continue;
    auto& s = p->sections.back();
    s.first.emplace(UpperCase(k), s.entries.size());
    s.entries.emplace_back(std::move(k), std::move(v));
  }
  return p;
}

// The text of a file's bytes: code page 1251, or, after a UTF-8 byte-order
// mark (an editor's "UTF-8 with BOM"), the UTF-8 that follows it. The mark
// is never part of the first line, so the first section header reads.
std::string TextOf(std::string_view bytes) {
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (bytes.substr(0, kUtf8Bom.size()) != kUtf8Bom) return FromCp1251(bytes);
  bytes.remove_prefix(kUtf8Bom.size());
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return utf8.hasError() ? FromCp1251(bytes) : text.toStdString();
}

bool ReadAll(int fd, std::string* out) {
  out->clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

TIniFile::TIniFile(std::string fileName)
    : fileName_(std::move(fileName)), cache_(std::make_shared<TCache>()) {}

std::string TIniFile::CleanSection(const std::string& s) {
  std::string out;
  for (char c : FromCp1251(ToCp1251(s)))
    if (c != '\r' && c != '\n' && c != ']' && c != '[') out += c;
  return Trim(out);
}

std::string TIniFile::CleanKey(const std::string& s) {
  std::string out;
  for (char c : FromCp1251(ToCp1251(s)))
    if (c != '\r' && c != '\n' && c != '=' && c != '[') out += c;
  // A leading ";" makes a comment of the line; the blanks it uncovers would
  // be trimmed when the key is read, so the key is written as it reads.
  out = Trim(out);
  while (!out.empty() && out[0] == ';') out = Trim(std::string_view(out).substr(1));
  return out;
}

std::string TIniFile::CleanValue(const std::string& s) {
  std::string out;
  for (char c : FromCp1251(ToCp1251(s))) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

std::shared_ptr<const TIniFile::TParsed> TIniFile::Load() const {
  static const auto empty = std::make_shared<const TParsed>();
  std::lock_guard<std::mutex> lock(cache_->mutex);
  TCache& c = *cache_;
  const int64_t readAt = NowNs();
  const int fd = ::open(fileName_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    c.valid = false;
    return empty;
  }
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  if (statted && c.valid && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
      c.mtime == Nanoseconds(st.st_mtim) && c.ctime == Nanoseconds(st.st_ctim) &&
      c.mtime < c.readAt - kTimeResolutionNs && c.ctime < c.readAt - kTimeResolutionNs) {
    ::close(fd);
    return c.parsed;
  }
  std::string bytes;
  const bool read = ReadAll(fd, &bytes);
  ::close(fd);
  if (!read || !statted) {
    c.valid = false;
    return empty;
  }
  if (!c.valid || bytes != c.raw) {
    c.parsed = Parse(SplitLines(TextOf(bytes)));
    c.raw = std::move(bytes);
  }
  c.valid = true;
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.size = st.st_size;
  c.mtime = Nanoseconds(st.st_mtim);
  c.ctime = Nanoseconds(st.st_ctim);
  c.readAt = readAt;
  return c.parsed;
}

std::string TIniFile::FileBytes(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  return ToCp1251(text);
}

bool TIniFile::Save(const std::vector<std::string>& lines) const {
  return WriteFileAside(fileName_, FileBytes(lines));
}

const std::string* TIniFile::Find(const TParsed& parsed, const std::string& section,
                                  const std::string& key) {
  const TParsed::TSection* s = parsed.FindSection(section);
  if (!s) return nullptr;
  auto it = s->first.find(UpperCase(key));
  return it == s->first.end() ? nullptr : &s->entries[it->second].second;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const auto parsed = Load();
  const std::string* v = Find(*parsed, section, key);
  return v ? *v : def;
}

long long TIniFile::ReadInt64(const std::string& section, const std::string& key,
                              long long def) const {
  std::string v = ReadString(section, key, "");
  long long out = 0;
  return ParseInt(v, &out) ? out : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return IntegerOf(ReadString(section, key, ""), def);
}

int TIniFile::IntegerOf(const std::string& v, int def) {
  long long out = 0;
  if (!ParseInt(v, &out)) return def;
  // Decimal values must fit 32 signed bits; hexadecimal ones may use all 32
  // bits and wrap ("$FFFFFFFF" is -1), as the class library reads them.
  const bool hex = v.find('$') != std::string::npos || v.find("0x") != std::string::npos ||
                   v.find("0X") != std::string::npos;
  if (out < -2147483648LL || out > (hex ? 4294967295LL : 2147483647LL)) return def;
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(out)));
}

bool TIniFile::SectionLine(const std::string& line, std::string* name) { return IsSectionLine(line, name); }
bool TIniFile::EntryLine(const std::string& line, std::string* key, std::string* value) {
  return SplitEntry(line, key, value);
}

std::vector<std::string> TIniFile::LoadLines(const std::string& fileName) {
  TIniFile file(fileName);
  auto parsed = file.Load();
  return parsed ? parsed->lines : std::vector<std::string>{};
}

bool TIniFile::SaveLines(const std::string& fileName, const std::vector<std::string>& lines) {
  TIniFile file(fileName);
  return file.Save(lines);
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
  TIniText text(Load()->lines);
  return text.WriteString(section, key, value) && Save(text.Lines());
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
  for (const auto& s : Load()->sections) out.push_back(s.name);
  return out;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  const auto parsed = Load();
  if (const TParsed::TSection* s = parsed->FindSection(section))
    for (const auto& [k, v] : s->entries) out.push_back(k);
  return out;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> out;
  const auto parsed = Load();
  if (const TParsed::TSection* s = parsed->FindSection(section))
    for (const auto& [k, v] : s->entries) out.push_back(k + "=" + v);
  return out;
}

bool TIniFile::SectionExists(const std::string& section) const {
  return Load()->FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(*Load(), section, key) != nullptr;
}

bool TIniFile::EraseSection(const std::string& section) {
  TIniText text(Load()->lines);
  return !text.EraseSection(section) || Save(text.Lines());
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  TIniText text(Load()->lines);
  return !text.DeleteKey(section, key) || Save(text.Lines());
}

}  // namespace platform
