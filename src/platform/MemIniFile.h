#pragma once
// An ini file held in memory: read once when made, written whole by
// UpdateFile. For files of thousands of keys read or written together (the
// scheduler's task tree), where TIniFile's write-through would rewrite the
// file at every key. The text is a TIniText, read as TIniFile reads it and
// kept in its tidy form: of each section what the ini functions read, a
// "[name]" line and "key=value" lines, sections apart by a blank line, so
// a key's later repeats are not written back; the operator's comment lines
// and lines without "=" stay where they stood. The file keeps the form it
// was read in (TTextForm). A file that exists and cannot be read is held
// empty and never written over (ReadError, UpdateFile's false). A section
// written twice is read as its first; the later ones are kept line for line
// and written back where they stood (RepeatedSections names them). Values
// are written trimmed.
//
// Each section keeps its bytes as they stand on disk, so UpdateFile rebuilds
// only the sections a write changed and otherwise joins what it has. A
// record the program writes key by key in a fixed order (a TSectionWriter)
// finds each key at the place its previous write left it, without a lookup.
// Each section counts its changes: a record that remembers the stamp its
// writes left (TSectionWriter::Stamp) and would write the same again can be
// passed over while the section keeps that stamp (Holds).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/IniText.h"

namespace platform {

class TMemIniFile {
 public:
  explicit TMemIniFile(std::string fileName);
  // The file of that name made of its bytes as a caller already read them
  // (the file is not read again).
  TMemIniFile(std::string fileName, std::string_view bytes);
  // Not copied: a copy would take the stamps of the original for its own.
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  bool SectionExists(const std::string& section) const;
  // The sections that repeat the name of an earlier one, in file order: read
  // by no one, kept as they stand.
  std::vector<std::string> RepeatedSections() const { return text_.RepeatedSections(); }

  // Change the memory copy only.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, long long value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // A section of one file as a write left it: the file, the section's place
  // and its count of changes. A stamp of no section (an empty one, or one of
  // a section whose name cleaned to nothing) is held by no file.
  struct TStamp {
    uint64_t file = 0;
    size_t section = SIZE_MAX;
    uint64_t version = 0;
  };
  // True while the stamp's section has not changed since it was taken:
  // the section still holds what the writes before the stamp left.
  bool Holds(const TStamp& stamp) const {
    return stamp.file == id_ && stamp.section < text_.SectionCount() && text_.Version(stamp.section) == stamp.version;
  }

  // Writes the keys of one section in order. Keys are the program's own
  // (plain ASCII, nothing to clean); the section name and values are cleaned
  // as WriteString cleans them, texts that need nothing pass as they are. A
  // write changes the file exactly as WriteString with the same arguments.
  class TSectionWriter {
   public:
    TSectionWriter(TMemIniFile& file, const std::string& section);
    // The same section as `last` when that is a stamp of this file (held or
    // not): the caller knows `section` is the name `last` was taken under,
    // so it is neither cleaned nor looked up again.
    TSectionWriter(TMemIniFile& file, const std::string& section, const TStamp& last);
    void WriteString(std::string_view key, std::string_view value);
    void WriteInteger(std::string_view key, long long value);
    void WriteBool(std::string_view key, bool value);
    // The section as the writes so far left it.
    TStamp Stamp() const;

   private:
    TMemIniFile& file_;
    size_t section_ = SIZE_MAX;  // none: the name cleaned to nothing
    size_t next_ = 0;            // the line where the next key stood last time
  };

  // Writes the whole file and clears Modified; false (`error`, when given,
  // saying why) when it could not be written, or could not be read when
  // made.
  bool UpdateFile(int* error = nullptr);
  // Why the file could not be read when made (0: it was, or it did not
  // exist): an errno, kNotPlainFile, or EILSEQ for bytes that are no text.
  int ReadError() const { return readError_; }
  const TTextForm& Form() const { return text_.Form(); }
  // A write changed the memory copy (a new key, or a value that differs)
  // since the file was read or last written, so a caller can write the file
  // only when what it holds has changed.
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

 private:
  // The first section of that clean name, made when missing.
  size_t SectionFor(const std::string& name);
  // The section a writer of that name writes to (SIZE_MAX: the name cleaned
  // to nothing), made when missing.
  size_t SectionIndexOf(const std::string& section);
  // Stores a cleaned value under a clean key; the key's line in `line`.
  void Put(size_t section, std::string_view key, const std::string& value, size_t* line = nullptr);

  std::string fileName_;
  TIniText text_;
  bool modified_ = false;
  int readError_ = 0;
  uint64_t id_;  // tells this file's stamps from other files'
};

}  // namespace platform
