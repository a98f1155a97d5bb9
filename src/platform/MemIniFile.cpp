#include "platform/MemIniFile.h"

#include "platform/IniFile.h"
#include "platform/TextUtil.h"

namespace platform {

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  Section* current = nullptr;
  for (const std::string& line : TIniFile::LoadLines(fileName_)) {
    std::string name, key, value;
    if (TIniFile::SectionLine(line, &name)) {
      current = &SectionFor(name);
    } else if (current && TIniFile::EntryLine(line, &key, &value)) {
      const std::string upper = UpperCase(key);
      // The first of two equal keys is the one TIniFile reads.
      if (current->index.count(upper)) continue;
      current->index.emplace(upper, current->entries.size());
      current->entries.emplace_back(key, value);
    }
  }
}

TMemIniFile::Section& TMemIniFile::SectionFor(const std::string& name) {
  const std::string upper = UpperCase(name);
  auto it = index_.find(upper);
  if (it != index_.end()) return sections_[it->second];
  index_.emplace(upper, sections_.size());
  sections_.push_back(Section{name, {}, {}});
  return sections_.back();
}

const std::string* TMemIniFile::Find(const std::string& section, const std::string& key) const {
  auto s = index_.find(UpperCase(section));
  if (s == index_.end()) return nullptr;
  const Section& sec = sections_[s->second];
  auto k = sec.index.find(UpperCase(key));
  return k == sec.index.end() ? nullptr : &sec.entries[k->second].second;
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

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = TIniFile::CleanSection(section);
  const std::string k = TIniFile::CleanKey(key);
  if (sec.empty() || k.empty()) return;
  // Trimmed as a read of the file would give it back.
  const std::string v = Trim(TIniFile::CleanValue(value));
  Section& s = SectionFor(sec);
  const std::string upper = UpperCase(k);
  auto it = s.index.find(upper);
  if (it != s.index.end()) {
    std::string& stored = s.entries[it->second].second;
    if (stored == v) return;
    stored = v;
    modified_ = true;
    return;
  }
  s.index.emplace(upper, s.entries.size());
  s.entries.emplace_back(k, v);
  modified_ = true;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::UpdateFile() {
  std::vector<std::string> lines;
  for (const Section& s : sections_) {
    if (!lines.empty()) lines.push_back("");
    lines.push_back("[" + s.name + "]");
    for (const auto& [k, v] : s.entries) lines.push_back(k + "=" + v);
  }
  if (!TIniFile::SaveLines(fileName_, lines)) return false;
  modified_ = false;
  return true;
}

}  // namespace platform
