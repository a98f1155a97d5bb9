#include "platform/MemIniFile.h"

#include <array>
#include <atomic>
#include <charconv>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/IniFile.h"
#include "platform/TextUtil.h"

namespace platform {

namespace {

// Printable ASCII with no blank at either end: what cleaning and trimming
// leave as it is. An empty text is plain too. A key may not hold "=" or "["
// nor start with ";", a section name may hold no bracket.
enum TPlain : uint8_t { kValue = 1, kKey = 2, kSection = 4 };

constexpr std::array<uint8_t, 256> MakePlainTable() {
  std::array<uint8_t, 256> t{};
  for (int c = ' '; c <= '~'; ++c) {
    t[size_t(c)] = kValue | kKey | kSection;
    if (c == '=' || c == '[') t[size_t(c)] &= uint8_t(~kKey);
    if (c == '[' || c == ']') t[size_t(c)] &= uint8_t(~kSection);
  }
  return t;
}
constexpr std::array<uint8_t, 256> kPlain = MakePlainTable();

bool Plain(std::string_view s, TPlain kind) {
  if (s.empty()) return true;
  if (s.front() == ' ' || s.back() == ' ' || (kind == kKey && s.front() == ';')) return false;
  for (char c : s)
    if (!(kPlain[static_cast<unsigned char>(c)] & kind)) return false;
  return true;
}

bool PlainText(std::string_view s) { return Plain(s, kValue); }
bool PlainSection(std::string_view s) { return Plain(s, kSection); }
bool PlainKey(std::string_view s) { return Plain(s, kKey); }

std::string CleanedValue(std::string_view value) {
  return PlainText(value) ? std::string(value) : Trim(TIniFile::CleanValue(std::string(value)));
}

std::string CleanedSection(const std::string& section) {
  return PlainSection(section) ? section : TIniFile::CleanSection(section);
}

uint64_t NewFileId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)), id_(NewFileId()) {
  Section* current = nullptr;
  for (const std::string& line : TIniFile::LoadLines(fileName_)) {
    std::string name, key, value;
    if (TIniFile::SectionLine(line, &name)) {
      current = &sections_[SectionFor(name)];
    } else if (current && TIniFile::EntryLine(line, &key, &value)) {
      const std::string upper = UpperCase(key);
      // The first of two equal keys is the one TIniFile reads.
      if (current->index.count(upper)) continue;
      current->index.emplace(upper, current->entries.size());
      const bool clean = value.find('\r') == std::string::npos;
      current->entries.push_back(Entry{key, std::move(value), clean});
    }
  }
}

size_t TMemIniFile::SectionFor(const std::string& name) {
  const std::string upper = UpperCase(name);
  auto it = index_.find(upper);
  if (it != index_.end()) return it->second;
  index_.emplace(upper, sections_.size());
  sections_.push_back(Section{name, {}, {}, {}, true, ++versions_});
  return sections_.size() - 1;
}

const std::string* TMemIniFile::Find(const std::string& section, const std::string& key) const {
  auto s = index_.find(UpperCase(section));
  if (s == index_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  auto k = sec.index.find(UpperCase(key));
  return k == sec.index.end() ? nullptr : &sec.entries[k->second].value;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const std::string* v = Find(section, key);
  return v ? *v : def;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const std::string* v = Find(section, key);
  return v ? TIniFile::IntegerOf(*v, def) : def;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return Find(section, key) != nullptr;
}

bool TMemIniFile::SectionExists(const std::string& section) const {
  return index_.count(UpperCase(section)) != 0;
}

void TMemIniFile::Put(Section& s, std::string_view key, const std::string& upper, std::string value) {
  auto it = s.index.find(upper);
  if (it != s.index.end()) {
    Entry& e = s.entries[it->second];
    e.clean = true;
    if (e.value == value) return;
    e.value = std::move(value);
  } else {
    s.index.emplace(upper, s.entries.size());
    s.entries.push_back(Entry{std::string(key), std::move(value), true});
  }
  Changed(s);
}

void TMemIniFile::Changed(Section& s) {
  s.changed = true;
  s.version = ++versions_;
  modified_ = true;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = CleanedSection(section);
  const std::string k = PlainKey(key) ? key : TIniFile::CleanKey(key);
  if (sec.empty() || k.empty()) return;
  // Trimmed as a read of the file would give it back.
  Put(sections_[SectionFor(sec)], k, UpperCase(k), CleanedValue(value));
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

size_t TMemIniFile::SectionIndexOf(const std::string& section) {
  const std::string sec = CleanedSection(section);
  return sec.empty() ? SIZE_MAX : SectionFor(sec);
}

TMemIniFile::TSectionWriter::TSectionWriter(TMemIniFile& file, const std::string& section)
    : file_(file), section_(file.SectionIndexOf(section)) {}

TMemIniFile::TSectionWriter::TSectionWriter(TMemIniFile& file, const std::string& section, const TStamp& last)
    : file_(file), section_(last.file == file.id_ ? last.section : file.SectionIndexOf(section)) {}

TMemIniFile::TStamp TMemIniFile::TSectionWriter::Stamp() const {
  if (section_ == SIZE_MAX) return {};
  return {file_.id_, section_, file_.sections_[section_].version};
}

void TMemIniFile::TSectionWriter::WriteString(std::string_view key, std::string_view value) {
  if (section_ == SIZE_MAX || key.empty()) return;
  Section& s = file_.sections_[section_];
  if (next_ < s.entries.size() && s.entries[next_].key == key && PlainKey(key)) {
    // The key where this record's previous write left it: keys are unique in
    // a section, so this is the entry a lookup would find.
    Entry& e = s.entries[next_++];
    if (e.clean && e.value == value) return;  // what cleaning `value` gives too
    std::string cleaned = CleanedValue(value);
    e.clean = true;
    if (e.value == cleaned) return;
    e.value = std::move(cleaned);
    file_.Changed(s);
    return;
  }
  const std::string k = PlainKey(key) ? std::string(key) : TIniFile::CleanKey(std::string(key));
  if (k.empty()) return;
  const std::string upper = UpperCase(k);
  file_.Put(s, k, upper, CleanedValue(value));
  next_ = s.index.at(upper) + 1;
}

void TMemIniFile::TSectionWriter::WriteInteger(std::string_view key, long long value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  WriteString(key, std::string_view(text, size_t(end - text)));
}

void TMemIniFile::TSectionWriter::WriteBool(std::string_view key, bool value) {
  WriteString(key, value ? "1" : "0");
}

bool TMemIniFile::UpdateFile() {
  size_t size = 0;
  for (Section& s : sections_) {
    if (s.changed) {
      std::string text = "[" + s.name + "]\r\n";
      for (const Entry& e : s.entries) {
        text += e.key;
        text += '=';
        text += e.value;
        text += "\r\n";
      }
      s.bytes = ToCp1251(text);
      s.changed = false;
    }
    size += s.bytes.size() + 2;
  }
  // Sections apart by a blank line.
  std::string bytes;
  bytes.reserve(size);
  for (const Section& s : sections_) {
    if (!bytes.empty()) bytes += "\r\n";
    bytes += s.bytes;
  }
  if (!WriteFileAside(fileName_, bytes)) return false;
  modified_ = false;
  return true;
}

}  // namespace platform
