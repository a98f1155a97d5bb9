#include "platform/IniText.h"

#include "platform/IniFile.h"
#include "platform/TextUtil.h"

namespace platform {

namespace {
bool Blank(const std::string& line) { return Trim(line).empty(); }
}  // namespace

TIniText::TIniText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::string name;
    if (TIniFile::SectionLine(line, &name)) {
      names_[UpperCase(name)].push_back(blocks_.size());
      blocks_.push_back({{line}, {}, 0, false});
    } else if (blocks_.empty()) {
      head_.push_back(line);
    } else {
      blocks_.back().lines.push_back(line);
    }
  }
  for (TBlock& block : blocks_) IndexBlock(block);
}

void TIniText::IndexBlock(TBlock& block) {
  block.keys.clear();
  block.lastFilled = 0;
  for (size_t i = 1; i < block.lines.size(); ++i) {
    std::string key;
    if (TIniFile::EntryLine(block.lines[i], &key, nullptr)) block.keys.emplace(UpperCase(key), i);
    if (!Blank(block.lines[i])) block.lastFilled = i;
  }
}

TIniText::TBlock* TIniText::FindBlock(const std::string& section) {
  auto it = names_.find(UpperCase(section));
  return it == names_.end() || it->second.empty() ? nullptr : &blocks_[it->second.front()];
}

std::vector<std::string>& TIniText::LastLines() {
  for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
    if (!it->erased) return it->lines;
  return head_;
}

bool TIniText::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = TIniFile::CleanSection(section);
  const std::string k = TIniFile::CleanKey(key);
  // The empty key is a key ("=value"), as the system's profile calls write
  // it; a key that only cleaning emptied is refused.
  if (sec.empty() || (k.empty() && !Trim(key).empty())) return false;
  std::string line = k + "=" + TIniFile::CleanValue(value);
  const std::string upper = UpperCase(k);
  TBlock* block = FindBlock(sec);
  if (!block) {
    std::vector<std::string>& before = LastLines();
    if (!before.empty() && !Blank(before.back())) before.push_back("");
    names_[UpperCase(sec)].push_back(blocks_.size());
    TBlock added;
    added.lines = {"[" + sec + "]", std::move(line)};
    added.keys.emplace(upper, 1);
    added.lastFilled = 1;
    blocks_.push_back(std::move(added));
    return true;
  }
  auto found = block->keys.find(upper);
  if (found != block->keys.end()) {
    block->lines[found->second] = std::move(line);
    return true;
  }
  // Only blank lines follow the last filled one, so no key's line moves.
  const size_t at = block->lastFilled + 1;
  block->lines.insert(block->lines.begin() + static_cast<long>(at), std::move(line));
  block->keys.emplace(upper, at);
  block->lastFilled = at;
  return true;
}

bool TIniText::EraseSection(const std::string& section) {
  auto it = names_.find(UpperCase(section));
  if (it == names_.end() || it->second.empty()) return false;
  blocks_[it->second.front()].erased = true;
  it->second.erase(it->second.begin());
  return true;
}

bool TIniText::DeleteKey(const std::string& section, const std::string& key) {
  TBlock* block = FindBlock(section);
  if (!block) return false;
  auto found = block->keys.find(UpperCase(key));
  if (found == block->keys.end()) return false;
  block->lines.erase(block->lines.begin() + static_cast<long>(found->second));
  IndexBlock(*block);
  return true;
}

std::vector<std::string> TIniText::Lines() const {
  std::vector<std::string> out = head_;
  for (const TBlock& block : blocks_)
    if (!block.erased) out.insert(out.end(), block.lines.begin(), block.lines.end());
  return out;
}

}  // namespace platform
