#pragma once
// An ini file's text: its lines, read by the rules of the system's ini
// functions, changed by the rules they write by, and the one writer of its
// bytes. TIniFile, the memory ini file (TMemIniFile) and the groups file are
// all this text.
//
// Read rules: the bytes are text of a TTextForm (code page 1251, or UTF-8 or
// UTF-16 after their byte-order mark, which is never part of the first
// line; lines that end in CRLF, LF or lone CRs). A line whose trimmed text
// starts with "[" and holds a "]" is a section header (the name is what
// stands between, trimmed); a line with "=" that does not start with ";" is
// a key=value entry (both trimmed); other lines (comments, notes) and lines
// before the first section are read by no one. Names and keys are compared
// without regard to case. A section name written twice is read as its first
// section: the later ones are never read, and they are kept as they stand.
// Within a section the first of two equal keys is the one read.
//
// Write rules: a key written with the value it holds leaves its line as it
// stands; a changed key keeps its line but for the value (the key's
// spelling and the blanks around "=" as written); a new key goes after the last
// line of its section that is not blank; a new section goes at the end,
// after one blank line. On disk the text keeps the form it was read in
// (cp1251 and CRLF for a new file; its line ends, and no line end after
// the last line where it had none); a section, key or value is cleaned to
// what that form holds.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/TextForm.h"

namespace platform {

// The whole file; false when it cannot be opened or read, `error` then an
// errno (ENOENT: there is no such file), or kNotPlainFile for a folder, a
// device or a fifo. The one reader of a file's bytes (TIniFile reads
// through OpenToRead and ReadWholeFd, keeping the file open to learn its
// times).
bool ReadWholeFile(const std::string& path, std::string* bytes, int* error = nullptr);
bool ReadWholeFd(int fd, std::string* bytes);
// Opens a file to read without waiting on a fifo or a device; -1 and
// `error` as above when it cannot be opened or is no plain file.
int OpenToRead(const std::string& path, int* error);

// Names and keys as the ini functions match them: without regard to case
// (UpperCase's fold). ASCII text, most names and keys, is hashed and compared
// as it stands, without a folded copy.
struct TNoCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const;
};
struct TNoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

class TIniText {
 public:
  static constexpr size_t npos = SIZE_MAX;

  TIniText() = default;
  // The text of a file's bytes. `tidy`: only what the ini functions read
  // is kept of each first section, one "[name]" and its "key=value" lines
  // (a repeated key once), the sections apart by one blank line; repeated
  // sections are kept line for line. That is the form the memory ini file
  // writes; comment lines and lines
  // without "=" stay where they stood. `whole` (when given) is false when
  // the bytes are no text of their mark (DecodeText).
  static TIniText FromBytes(std::string_view bytes, bool tidy = false, bool* whole = nullptr);
  explicit TIniText(const std::vector<std::string>& lines);

  // One line read as a section header or a key=value entry.
  static bool SectionLine(std::string_view line, std::string* name);
  static bool EntryLine(std::string_view line, std::string_view* key, std::string_view* value);

  // --- reading (a section is its first section of that name) ---
  bool SectionExists(std::string_view section) const { return Find(section) != npos; }
  // False when the section or key is missing (value may be null).
  bool Value(std::string_view section, std::string_view key, std::string* value) const;
  // Every section header's name in file order, repeated ones too.
  std::vector<std::string> SectionNames() const;
  // The entries of a section in file order, repeated keys too.
  std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;
  // The names of the sections that repeat an earlier one, in file order.
  std::vector<std::string> RepeatedSections() const;

  // --- changing by TIniFile's rules (section, key and value cleaned as
  // TIniFile cleans them) ---
  // False, and nothing changed, when the section is empty or the key is one
  // only cleaning emptied (TIniFile::WriteString's refusals).
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Integer and boolean values as TIniFile writes them (decimal; "1"/"0").
  bool WriteInteger(const std::string& section, const std::string& key, long long value);
  bool WriteBool(const std::string& section, const std::string& key, bool value);
  // False when there was no such section or key.
  bool EraseSection(const std::string& section);
  bool DeleteKey(const std::string& section, const std::string& key);

  // --- a section by its place, for a writer of many keys ---
  // The first section of that name (npos when none).
  size_t Find(std::string_view section) const;
  // A new section of a clean name, its header alone, at the end.
  size_t AddSection(const std::string& name);
  // Sets a clean key to a clean value in section `at`. A key that already
  // holds the value keeps its line as it stands; one whose value changes
  // keeps its line but for the value (the key as the file spells it, the
  // blanks around "=" and after the value). True when the text changed.
  // `line` (when given) gets the key's line.
  bool Set(size_t at, std::string_view key, std::string_view value, size_t* line = nullptr);
  // Sets the value of the entry line `line` of section `at` whose key is
  // `key` as it stands there ("key=value", nothing around): true when the
  // text changed.
  bool SetAt(size_t at, size_t line, std::string_view key, std::string_view value);
  // The entry at `line` of section `at` when it stands as "key=value" with
  // exactly this key: its value, else false.
  bool EntryAt(size_t at, size_t line, std::string_view key, std::string_view* value) const;
  size_t SectionCount() const { return sections_.size(); }
  // Counts the changes of the section's keys (not the blank line a section
  // added after it brings).
  uint64_t Version(size_t at) const { return sections_[at].version; }

  // The text's lines (UTF-8), and its bytes on disk (in its form).
  std::vector<std::string> Lines() const;
  std::string Bytes() const;
  // The form the text was read in, and will be written in.
  const TTextForm& Form() const { return form_; }
  void SetForm(const TTextForm& form);

 private:
  class TBuilder;
  struct TSection {
    std::string name;
    std::vector<std::string> lines;  // the header, then the section's lines
    std::unordered_map<std::string, size_t, TNoCaseHash, TNoCaseEqual> keys;  // key -> its first line
    size_t lastFilled = 0;  // the last line that is not blank
    bool erased = false;
    uint64_t version = 0;
    mutable std::string bytes;  // the lines on disk, once built
    mutable bool built = false;
  };
  void Append(std::string name, std::vector<std::string> lines);
  static void Index(TSection& section);
  // The lines the file ends with: the last section's, or those before any.
  std::vector<std::string>& LastLines();
  void Changed(TSection& section);

  std::vector<std::string> head_;  // lines before the first section
  std::vector<TSection> sections_;
  // Name -> its sections in file order, erased ones dropped.
  std::unordered_map<std::string, std::vector<size_t>, TNoCaseHash, TNoCaseEqual> names_;
  uint64_t versions_ = 0;
  TTextForm form_;
};

}  // namespace platform
