#pragma once
// An ini file held in memory: read once when made, written whole by
// UpdateFile. For files of thousands of keys read or written together (the
// scheduler's task tree), where TIniFile's write-through would rewrite the
// file at every key. Same text rules as TIniFile: sections and keys compared
// without regard to case, cp1251 and CRLF on disk, sections and keys kept
// in file order, what is written cleaned the same way.
//
// Each section keeps its bytes as they stand on disk, so UpdateFile rebuilds
// only the sections a write changed and otherwise joins what it has. A
// record the program writes key by key in a fixed order (a TSectionWriter)
// finds each key at the place its previous write left it, without a lookup.
#include <cstdint>
#include <string>
#include <string_view>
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

  // Writes the keys of one section in order. Keys are the program's own
  // (plain ASCII, nothing to clean); the section name and values are cleaned
  // as WriteString cleans them, texts that need nothing pass as they are. A
  // write changes the file exactly as WriteString with the same arguments.
  class TSectionWriter {
   public:
    TSectionWriter(TMemIniFile& file, const std::string& section);
    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, long long value);
    void WriteBool(std::string_view key, bool value);

   private:
    TMemIniFile& file_;
    size_t section_ = SIZE_MAX;  // none: the name cleaned to nothing
    size_t next_ = 0;            // where the next key stood last time
  };

  // Writes the whole file and clears Modified; false when it could not be
  // written.
  bool UpdateFile();
  // A write changed the memory copy (a new key, or a value that differs)
  // since the file was read or last written, so a caller can write the file
  // only when what it holds has changed.
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

 private:
  struct Entry {
    std::string key, value;
    // The value is what cleaning makes of it (a value read from the file
    // may hold a lone carriage return, which a write would make a blank).
    bool clean = true;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> index;  // upper-cased key -> entry
    std::string bytes;  // "[name]" and its entries as on disk, once built
    bool changed = true;  // bytes to be built again
  };
  const std::string* Find(const std::string& section, const std::string& key) const;
  size_t SectionFor(const std::string& name);
  // Stores a cleaned value under a clean key (upper-cased in `upper`).
  void Put(Section& s, std::string_view key, const std::string& upper, std::string value);

  std::string fileName_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> index_;  // upper-cased name -> section
  bool modified_ = false;
};

}  // namespace platform
