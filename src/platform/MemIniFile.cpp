#include "platform/MemIniFile.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>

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

std::string CleanedValue(std::string_view value, const TTextForm& form) {
  return PlainText(value) ? std::string(value) : Trim(TIniFile::CleanValue(std::string(value), form));
}

std::string CleanedSection(const std::string& section, const TTextForm& form) {
  return PlainSection(section) ? section : TIniFile::CleanSection(section, form);
}

uint64_t NewFileId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

TMemIniFile::TMemIniFile(std::string fileName) : fileName_(std::move(fileName)), id_(NewFileId()) {
  std::string bytes;
  int error = 0;
  bool whole = true;
  if (ReadWholeFile(fileName_, &bytes, &error)) text_ = TIniText::FromBytes(bytes, true, &whole);
  else if (error != ENOENT) readError_ = error;
  if (!whole) readError_ = EILSEQ;
}

TMemIniFile::TMemIniFile(std::string fileName, std::string_view bytes) : fileName_(std::move(fileName)), id_(NewFileId()) {
  bool whole = true;
  text_ = TIniText::FromBytes(bytes, true, &whole);
  if (!whole) readError_ = EILSEQ;
}

size_t TMemIniFile::SectionFor(const std::string& name) {
  const size_t at = text_.Find(name);
  return at != TIniText::npos ? at : text_.AddSection(name);
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  std::string value;
  return text_.Value(section, key, &value) ? value : def;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string value;
  return text_.Value(section, key, &value) ? TIniFile::IntegerOf(value, def) : def;
}

bool TMemIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  return text_.Value(section, key, nullptr);
}

bool TMemIniFile::SectionExists(const std::string& section) const { return text_.SectionExists(section); }

void TMemIniFile::Put(size_t section, std::string_view key, const std::string& value, size_t* line) {
  // A key that stands keeps its spelling, as a read of the file gives it.
  if (text_.Set(section, key, value, line)) modified_ = true;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = CleanedSection(section, text_.Form());
  const std::string k = PlainKey(key) ? key : TIniFile::CleanKey(key, text_.Form());
  if (sec.empty() || k.empty()) return;
  // Trimmed as a read of the file would give it back.
  Put(SectionFor(sec), k, CleanedValue(value, text_.Form()));
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

size_t TMemIniFile::SectionIndexOf(const std::string& section) {
  const std::string sec = CleanedSection(section, text_.Form());
  return sec.empty() ? SIZE_MAX : SectionFor(sec);
}

TMemIniFile::TSectionWriter::TSectionWriter(TMemIniFile& file, const std::string& section)
    : file_(file), section_(file.SectionIndexOf(section)), next_(1) {}

TMemIniFile::TSectionWriter::TSectionWriter(TMemIniFile& file, const std::string& section, const TStamp& last)
    : file_(file), section_(last.file == file.id_ ? last.section : file.SectionIndexOf(section)), next_(1) {}

TMemIniFile::TStamp TMemIniFile::TSectionWriter::Stamp() const {
  if (section_ == SIZE_MAX) return {};
  return {file_.id_, section_, file_.text_.Version(section_)};
}

void TMemIniFile::TSectionWriter::WriteString(std::string_view key, std::string_view value) {
  if (section_ == SIZE_MAX || key.empty()) return;
  std::string_view stored;
  if (PlainKey(key) && file_.text_.EntryAt(section_, next_, key, &stored)) {
    // The key where this record's previous write left it: keys are unique in
    // a section of the tidy text, so this is the line a lookup would find.
    const size_t line = next_++;
    // A value read from the file may hold a lone carriage return, which
    // cleaning makes a blank: only a clean stored value is what cleaning
    // `value` gives too.
    if (stored == value && stored.find('\r') == std::string_view::npos) return;
    if (file_.text_.SetAt(section_, line, key, CleanedValue(value, file_.text_.Form()))) file_.modified_ = true;
    return;
  }
  const std::string k = PlainKey(key) ? std::string(key) : TIniFile::CleanKey(std::string(key), file_.text_.Form());
  if (k.empty()) return;
  size_t line = 0;
  file_.Put(section_, k, CleanedValue(value, file_.text_.Form()), &line);
  next_ = line + 1;
}

void TMemIniFile::TSectionWriter::WriteInteger(std::string_view key, long long value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  WriteString(key, std::string_view(text, size_t(end - text)));
}

void TMemIniFile::TSectionWriter::WriteBool(std::string_view key, bool value) {
  WriteString(key, value ? "1" : "0");
}

bool TMemIniFile::UpdateFile(int* error) {
  if (readError_ != 0) {
    if (error) *error = readError_;
    return false;
  }
  if (!WriteFileAside(fileName_, text_.Bytes(), error)) return false;
  modified_ = false;
  return true;
}

}  // namespace platform
