#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/TextUtil.h"

namespace platform {

// What was read of the file: its text and the bytes it was read from.
struct TIniFile::TParsed {
  bool exists = false;
  int error = 0;  // why a file that exists could not be read as text
  std::string bytes;
  TIniText text;
};

struct TIniFile::TCache {
  std::mutex mutex;
  bool valid = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime = 0, ctime = 0;  // nanoseconds
  int64_t readAt = 0;            // when the bytes were read (nanoseconds)
  std::shared_ptr<const TParsed> parsed;
};

struct TIniReadPass::TFiles {
  using TRead = std::unordered_map<std::string, std::shared_ptr<const TIniFile::TParsed>>;
  TRead read;
  // The entry the last read took (a record's keys are read one after the
  // other from one file): the next read of that file needs no lookup. Null
  // when that entry is gone.
  const TRead::value_type* last = nullptr;
};

namespace {

// A file changed within this time of being read may change again without
// its times showing it (file systems keep coarse times): it is compared by
// its bytes on the next read.
constexpr int64_t kTimeResolutionNs = 1'000'000'000;

thread_local TIniReadPass::TFiles* tPass = nullptr;
thread_local int tLastError = 0;

bool Failed(int error) {
  tLastError = error ? error : EIO;
  return false;
}

int64_t Nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return Nanoseconds(t);
}

std::shared_ptr<const TIniFile::TParsed> Empty() {
  static const auto empty = std::make_shared<const TIniFile::TParsed>();
  return empty;
}

// A file that exists and could not be read: read as empty, never written.
std::shared_ptr<const TIniFile::TParsed> Unreadable(int error) {
  auto p = std::make_shared<TIniFile::TParsed>();
  p->exists = true;
  p->error = error ? error : EIO;
  return p;
}

std::shared_ptr<const TIniFile::TParsed> Parsed(std::string bytes) {
  auto p = std::make_shared<TIniFile::TParsed>();
  p->exists = true;
  bool whole = true;
  p->text = TIniText::FromBytes(bytes, false, &whole);
  if (!whole) p->error = EILSEQ;
  p->bytes = std::move(bytes);
  return p;
}

}  // namespace

TIniReadPass::TIniReadPass() {
  if (tPass) return;
  files_ = std::make_unique<TFiles>();
  tPass = files_.get();
}

TIniReadPass::~TIniReadPass() {
  if (files_) tPass = nullptr;
}

TIniFile::TIniFile(std::string fileName)
    : fileName_(std::move(fileName)), cache_(std::make_shared<TCache>()) {}

std::string TIniFile::CleanSection(const std::string& s, const TTextForm& form) {
  std::string out;
  for (char c : AsFormHolds(s, form))
    if (c != '\r' && c != '\n' && c != ']' && c != '[') out += c;
  return Trim(out);
}

std::string TIniFile::CleanKey(const std::string& s, const TTextForm& form) {
  std::string out;
  for (char c : AsFormHolds(s, form))
    if (c != '\r' && c != '\n' && c != '=' && c != '[') out += c;
  // A leading ";" makes a comment of the line; the blanks it uncovers would
  // be trimmed when the key is read, so the key is written as it reads.
  out = Trim(out);
  while (!out.empty() && out[0] == ';') out = Trim(std::string_view(out).substr(1));
  return out;
}

std::string TIniFile::CleanValue(const std::string& s, const TTextForm& form) {
  std::string out;
  for (char c : AsFormHolds(s, form)) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

const std::shared_ptr<const TIniFile::TParsed>& TIniFile::PassRead() const {
  TIniReadPass::TFiles& pass = *tPass;
  if (pass.last && pass.last->first == fileName_) return pass.last->second;
  auto it = pass.read.find(fileName_);
  if (it == pass.read.end()) {
    std::string bytes;
    int error = 0;
    it = pass.read
             .emplace(fileName_, ReadWholeFile(fileName_, &bytes, &error) ? Parsed(std::move(bytes))
                                 : error == ENOENT                        ? Empty()
                                                                          : Unreadable(error))
             .first;
  }
  pass.last = &*it;
  return it->second;
}

const TIniFile::TParsed& TIniFile::Read(std::shared_ptr<const TParsed>& hold) const {
  if (tPass) return *PassRead();
  hold = Load();
  return *hold;
}

std::shared_ptr<const TIniFile::TParsed> TIniFile::Load() const {
  if (tPass) return PassRead();
  std::lock_guard<std::mutex> lock(cache_->mutex);
  TCache& c = *cache_;
  const int64_t readAt = NowNs();
  int openError = 0;
  const int fd = OpenToRead(fileName_, &openError);
  if (fd < 0) {
    c.valid = false;
    return openError == ENOENT ? Empty() : Unreadable(openError);
  }
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  if (statted && c.valid && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
      c.mtime == Nanoseconds(st.st_mtim) && c.ctime == Nanoseconds(st.st_ctim) &&
      c.mtime < c.readAt - kTimeResolutionNs && c.ctime < c.readAt - kTimeResolutionNs) {
    ::close(fd);
    return c.parsed;
  }
  std::string bytes;
  const bool read = ReadWholeFd(fd, &bytes);
  const int readError = read ? (statted ? 0 : EIO) : (errno ? errno : EIO);
  ::close(fd);
  if (readError != 0) {
    c.valid = false;
    return Unreadable(readError);
  }
  if (!c.valid || bytes != c.parsed->bytes) c.parsed = Parsed(std::move(bytes));
  c.valid = true;
  c.dev = st.st_dev;
  c.ino = st.st_ino;
  c.size = st.st_size;
  c.mtime = Nanoseconds(st.st_mtim);
  c.ctime = Nanoseconds(st.st_ctim);
  c.readAt = readAt;
  return c.parsed;
}

bool TIniFile::Save(const TIniText& text, int* error) const {
  std::string bytes = text.Bytes();
  int failure = 0;
  const bool written = WriteFileAside(fileName_, bytes, &failure);
  tLastError = failure;
  if (error) *error = failure;
  // The pass reads the file as this write left it (or, failed, from disk).
  if (tPass) {
    if (written) {
      tPass->read[fileName_] = Parsed(std::move(bytes));
    } else {
      tPass->read.erase(fileName_);
      tPass->last = nullptr;
    }
  }
  return written;
}

TIniText TIniFile::Text(int* error) const {
  const auto parsed = Load();
  if (error) *error = parsed->error;
  return parsed->text;
}

int TIniFile::LastError() { return tLastError; }

int TIniFile::ReadError() const { return Load()->error; }

bool TIniFile::HoldsAsRead(const TParsed& parsed, const TIniText& text) {
  // Lines and form as read: written again they could only differ in what
  // the writer makes of bytes the operator's editor chose (a last line
  // without its line end, a byte cp1251 has no character for), which an
  // unchanged file keeps.
  if (!parsed.exists) return false;
  if (text.Form() == parsed.text.Form() && text.Lines() == parsed.text.Lines()) return true;
  return parsed.bytes == text.Bytes();
}

bool TIniFile::WriteText(const TIniText& text, int* error) {
  const auto parsed = Load();
  if (parsed->error) {
    if (error) *error = parsed->error;
    return Failed(parsed->error);
  }
  if (HoldsAsRead(*parsed, text)) {
    tLastError = 0;
    if (error) *error = 0;
    return true;
  }
  return Save(text, error);
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  std::shared_ptr<const TParsed> hold;
  std::string value;
  return Read(hold).text.Value(section, key, &value) ? value : def;
}

long long TIniFile::ReadInt64(const std::string& section, const std::string& key,
                              long long def) const {
  std::string v = ReadString(section, key, "");
  long long out = 0;
  return ParseInt(v, &out) ? out : def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return IntegerOf(ReadString(section, key, ""), def);
}

int TIniFile::IntegerOf(const std::string& v, int def) {
  long long out = 0;
  if (!ParseInt(v, &out)) return def;
  // Decimal values must fit 32 signed bits; hexadecimal ones may use all 32
  // bits and wrap ("$FFFFFFFF" is -1), as the class library reads them.
  const bool hex = v.find('$') != std::string::npos || v.find("0x") != std::string::npos ||
                   v.find("0X") != std::string::npos;
  if (out < -2147483648LL || out > (hex ? 4294967295LL : 2147483647LL)) return def;
  return static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(out)));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const std::string& section, const std::string& key, double def) const {
  std::string v = ReadString(section, key, "");
  double out = 0;
  return ParseFloat(v, &out) ? out : def;
}

bool TIniFile::Change(const std::function<bool(TIniText&)>& change) {
  const auto parsed = Load();
  if (parsed->error) return Failed(parsed->error);
  TIniText text = parsed->text;
  if (!change(text)) return false;
  if (HoldsAsRead(*parsed, text)) {
    tLastError = 0;
    return true;
  }
  return Save(text);
}

bool TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  return Change([&](TIniText& text) { return text.WriteString(section, key, value); });
}

bool TIniFile::WriteInteger(const std::string& section, const std::string& key, long long value) {
  return Change([&](TIniText& text) { return text.WriteInteger(section, key, value); });
}

bool TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return Change([&](TIniText& text) { return text.WriteBool(section, key, value); });
}

bool TIniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return WriteString(section, key, buf);
}

std::vector<std::string> TIniFile::ReadSections() const { return Load()->text.SectionNames(); }

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  for (auto& [k, v] : Load()->text.Entries(section)) out.push_back(std::move(k));
  return out;
}

std::vector<std::string> TIniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::string> out;
  for (const auto& [k, v] : Load()->text.Entries(section)) out.push_back(k + "=" + v);
  return out;
}

bool TIniFile::SectionExists(const std::string& section) const {
  std::shared_ptr<const TParsed> hold;
  return Read(hold).text.SectionExists(section);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  std::shared_ptr<const TParsed> hold;
  return Read(hold).text.Value(section, key, nullptr);
}

bool TIniFile::EraseSection(const std::string& section) {
  int error = 0;
  TIniText text = Text(&error);
  if (error) return Failed(error);
  return !text.EraseSection(section) || Save(text);
}

bool TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  int error = 0;
  TIniText text = Text(&error);
  if (error) return Failed(error);
  return !text.DeleteKey(section, key) || Save(text);
}

}  // namespace platform
