#pragma once
// An ini file held in memory: read once when made, written whole by
// UpdateFile. For files of thousands of keys read or written together (the
// scheduler's task tree), where TIniFile's write-through would rewrite the
// file at every key. Same text rules as TIniFile: sections and keys compared
// without regard to case, cp1251 and CRLF on disk, sections and keys kept
// in file order, what is written cleaned the same way.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class TMemIniFile {
 public:
  explicit TMemIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  bool SectionExists(const std::string& section) const;

  // Change the memory copy only.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Writes the whole file and clears Modified; false when it could not be
  // written.
  bool UpdateFile();
  // A write changed the memory copy (a new key, or a value that differs)
  // since the file was read or last written, so a caller can write the file
  // only when what it holds has changed.
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

 private:
  struct Section {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_map<std::string, size_t> index;  // upper-cased key -> entry
  };
  const std::string* Find(const std::string& section, const std::string& key) const;
  Section& SectionFor(const std::string& name);

  std::string fileName_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // upper-cased name -> section
  bool modified_ = false;
};

}  // namespace platform
