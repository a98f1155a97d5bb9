#pragma once
// An ini file's lines in memory, changed by the rules TIniFile writes by:
// sections and keys found by their first occurrence, compared without
// regard to case; a changed key keeps its line; a new key goes after the
// last line of its section that is not blank; a new section goes at the end,
// after one blank line. TIniFile writes every change through one of these,
// and a caller with many changes to one file makes them here and writes the
// file once (TIniFile::SaveLines): the bytes are those the changes made one
// by one through TIniFile would leave.
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class TIniText {
 public:
  explicit TIniText(const std::vector<std::string>& lines);

  // False, and nothing changed, when the section is empty or the key is one
  // only cleaning emptied (TIniFile::WriteString's refusals).
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  // False when there was no such section or key.
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);

  std::vector<std::string> Lines() const;

 private:
  struct TBlock {
    std::vector<std::string> lines;  // the header, then the section's lines
    std::unordered_map<std::string, size_t> keys;  // upper-case key -> its first line
    size_t lastFilled = 0;  // the last line that is not blank
    bool erased = false;
  };
  static void IndexBlock(TBlock& block);
  TBlock* FindBlock(const std::string& section);
  // The lines the file ends with: the last section's, or those before any.
  std::vector<std::string>& LastLines();

  std::vector<std::string> head_;  // lines before the first section
  std::vector<TBlock> blocks_;
  // Upper-case name -> its sections in file order, erased ones dropped.
  std::unordered_map<std::string, std::vector<size_t>> names_;
};

}  // namespace platform
