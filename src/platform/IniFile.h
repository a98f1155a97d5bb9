#pragma once
// Ini files with the class library's semantics: sections and keys compared
// without regard to case, every write reaches the disk at once, reads of a
// missing file or key give the default, booleans "0"/"1". On disk the text is
// code page 1251 with CRLF line ends; in memory it is UTF-8. A file an editor
// saved as UTF-8 with a byte-order mark reads as that UTF-8, the mark
// skipped; lines that are neither a section header nor key=value (comments,
// notes) are skipped as the system's ini functions skip them.
//
// An object keeps what it last read and reads the file again only when the
// file changed on disk since (another inode, size or time, or a file changed
// so recently that its time cannot tell), so reading many keys of one record
// costs one read of the file. Copies share what was read; an object may be
// used from several threads.
//
// A write goes to an exclusive temporary in the file's folder, reaches the
// disk (file, then folder), and replaces the file by rename, so neither a
// crash nor a power loss leaves a half-written or empty file; temporaries
// that killed writers left behind are removed by the next write.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TIniFile {
 public:
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Decimal, or hexadecimal with a "$" or "0x" prefix; anything else gives def.
  long long ReadInt64(const std::string& section, const std::string& key, long long def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  double ReadFloat(const std::string& section, const std::string& key, double def) const;

  // Writes return false when the file could not be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  bool WriteInteger(const std::string& section, const std::string& key, long long value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  bool WriteFloat(const std::string& section, const std::string& key, double value);

  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;  // key names
  std::vector<std::string> ReadSectionValues(const std::string& section) const;  // "key=value"
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);
  void UpdateFile() {}

  // What a key, section or value becomes before it is written: the text as
  // it will stand on disk (invalid UTF-8 and characters without a cp1251
  // form are '?' already), then no line breaks anywhere, no "=" in keys, no
  // "]" in section names and no blanks or ";" that would hide a key when it
  // is read back, so written input can never add keys or sections of its own.
  static std::string CleanSection(const std::string& s);
  static std::string CleanKey(const std::string& s);
  static std::string CleanValue(const std::string& s);

  // The file's lines in UTF-8 (none when it cannot be read), and the whole
  // file written from lines (cp1251, CRLF, aside first, then renamed); shared
  // with TMemIniFile.
  static std::vector<std::string> LoadLines(const std::string& fileName);
  static bool SaveLines(const std::string& fileName, const std::vector<std::string>& lines);
  // The bytes SaveLines writes for lines.
  static std::string FileBytes(const std::vector<std::string>& lines);
  // A line read as a section header or as a key=value entry.
  static bool SectionLine(const std::string& line, std::string* name);
  static bool EntryLine(const std::string& line, std::string* key, std::string* value);
  // An integer value as ReadInteger takes it; def when it is none.
  static int IntegerOf(const std::string& text, int def);

  // What was read of the file, and when (defined where the file is read).
  struct TParsed;
  struct TCache;

 private:
  std::shared_ptr<const TParsed> Load() const;
  bool Save(const std::vector<std::string>& lines) const;
  // A value in a section by key, nullptr when either is missing.
  static const std::string* Find(const TParsed& parsed, const std::string& section,
                                 const std::string& key);

  std::string fileName_;
  std::shared_ptr<TCache> cache_;
};

}  // namespace platform
