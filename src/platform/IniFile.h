#pragma once
// Ini files with the class library's semantics: sections and keys compared
// without regard to case, every write reaches the disk at once, reads of a
// missing file or key give the default, booleans "0"/"1". On disk the text is
// code page 1251 with CRLF line ends, or the form an editor gave the file
// (UTF-8 or UTF-16 with a byte-order mark, LF or lone CR line ends), which
// every write keeps; in memory it is UTF-8. Lines that are neither a section
// header nor key=value (comments, notes) are skipped as the system's ini
// functions skip them, and kept.
//
// Only a file that does not exist reads as empty. A file that exists and
// cannot be read (no permission, an I/O error, too many open files, a
// folder, text of a broken UTF-16) reads every key as its default, and
// every write to it is refused: false, the file untouched, LastError()
// saying why.
//
// The text is a TIniText: the read rules (sections, the first of a repeated
// section, keys, byte-order mark, line ends) and the bytes written are its.
//
// An object keeps what it last read and reads the file again only when the
// file changed on disk since (another inode, size or time, or a file changed
// so recently that its time cannot tell), so reading many keys of one record
// costs one read of the file. Copies share what was read; an object may be
// used from several threads. While a TIniReadPass lives on a thread, every
// object's reads on that thread take each file from disk once.
//
// A write goes to an exclusive temporary in the file's folder, reaches the
// disk (file, then folder), and replaces the file by rename, so neither a
// crash nor a power loss leaves a half-written or empty file; temporaries
// that killed writers left behind are removed by the next write.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniText.h"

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

  // Writes return false when the file could not be read or written
  // (LastError() says why).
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
  // In a Unicode form (a file read as UTF-8 or UTF-16) every character stays.
  static std::string CleanSection(const std::string& s, const TTextForm& form = {});
  static std::string CleanKey(const std::string& s, const TTextForm& form = {});
  static std::string CleanValue(const std::string& s, const TTextForm& form = {});

  // The file's text as it reads now (empty when it cannot be read; `error`,
  // when given, then says why), for a caller with many changes to make;
  // WriteText writes it whole, unless the file already holds exactly its
  // bytes or reads as this very text (no write, no flush to the disk: a
  // file nothing was changed in keeps its bytes, whatever its line ends,
  // encoding or last line) or could not be read; `error`
  // gets the errno (or kNotPlainFile, EILSEQ for no text) of a refusal.
  TIniText Text(int* error = nullptr) const;
  bool WriteText(const TIniText& text, int* error = nullptr);
  // Why the last write on this thread through any TIniFile failed (0: it
  // did not): an errno, kNotPlainFile, or EILSEQ for a file that is no text.
  static int LastError();
  // Why the file cannot be read now (0: it can, or it does not exist).
  int ReadError() const;
  // An integer value as ReadInteger takes it; def when it is none.
  static int IntegerOf(const std::string& text, int def);

  // What was read of the file, and when (defined where the file is read).
  struct TParsed;
  struct TCache;

 private:
  std::shared_ptr<const TParsed> Load() const;
  // What a read pass holds of the file (one is living on this thread).
  const std::shared_ptr<const TParsed>& PassRead() const;
  // What was read of the file; `hold` keeps it while no pass does.
  const TParsed& Read(std::shared_ptr<const TParsed>& hold) const;
  bool Save(const TIniText& text, int* error = nullptr) const;
  // True when the file exists and `text` is what it reads as: no write.
  static bool HoldsAsRead(const TParsed& parsed, const TIniText& text);
  // The text as it reads now, changed by `change` and saved when it says so;
  // false when the file cannot be read (nothing written) or the write fails.
  bool Change(const std::function<bool(TIniText&)>& change);

  std::string fileName_;
  std::shared_ptr<TCache> cache_;
};

// One pass over many files, each read through several objects many times
// (a program's start over its database): while one lives, the reads of its
// thread take each file from disk once (a missing file: one failed open)
// and answer every key from what was read. A write through any TIniFile on
// that thread during the pass is what the pass reads of that file from then
// on. Nothing else may write the files while it lives (a library's own
// writes are not seen): keep it to a stretch of code that calls no library
// and waits on no one. Passes nest; the outermost one holds what was read.
class TIniReadPass {
 public:
  TIniReadPass();
  ~TIniReadPass();
  TIniReadPass(const TIniReadPass&) = delete;
  TIniReadPass& operator=(const TIniReadPass&) = delete;

  struct TFiles;

 private:
  std::unique_ptr<TFiles> files_;  // null in a nested pass
};

}  // namespace platform
