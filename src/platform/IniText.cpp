#include "platform/IniText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <unordered_set>

#include "platform/Cp1251.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/TextUtil.h"

namespace platform {

namespace {

bool Blank(std::string_view line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

// Trim's rule (every byte up to the blank) without a copy.
std::string_view Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Lines end at LF; a CR just before it is no part of the line.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
  size_t from = 0;
  while (from < text.size()) {
    const size_t nl = text.find('\n', from);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t len = end - from;
    if (len > 0 && text[end - 1] == '\r') --len;
    line(text.substr(from, len));
    if (nl == std::string_view::npos) break;
    from = nl + 1;
  }
}

// The text's hash with ASCII letters folded to upper case, eight bytes at a
// time (names and keys are read many times each: the hash is most of a
// lookup); with asciiOnly, false when a byte is no ASCII. Bytes of 0x80 and
// above are hashed as they stand.
bool FoldedHash(std::string_view text, bool asciiOnly, size_t* hash) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  uint64_t h = 0x9E3779B97F4A7C15ull ^ text.size();
  auto mix = [&](uint64_t w) {
    if (asciiOnly && (w & kHigh)) return false;
    // Each byte's low seven bits plus a bias carry into its high bit when
    // the byte is at least 'a', or above 'z'; no sum leaves its byte.
    const uint64_t low = w & ~kHigh;
    const uint64_t fromA = low + (0x80 - 'a') * kOnes;
    const uint64_t pastZ = low + (0x80 - 'z' - 1) * kOnes;
    const uint64_t letters = fromA & ~pastZ & ~w & kHigh;  // ASCII 'a'..'z'
    w ^= letters >> 2;                                     // 0x80 >> 2: the case bit
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
    return true;
  };
  // Whole words, the last one overlapping the one before; a short text in
  // two overlapping halves or three bytes (the length is in the seed, so
  // texts that load alike still differ).
  auto load64 = [](const char* at) {
    uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  auto load32 = [](const char* at) {
    uint32_t w;
    std::memcpy(&w, at, 4);
    return uint64_t(w);
  };
  const char* p = text.data();
  size_t n = text.size();
  if (n >= 8) {
    for (; n > 8; p += 8, n -= 8)
      if (!mix(load64(p))) return false;
    if (!mix(load64(p + n - 8))) return false;
  } else if (n >= 4) {
    if (!mix(load32(p) | load32(p + n - 4) << 32)) return false;
  } else if (n > 0) {
    const auto byte = [&](size_t i) { return uint64_t(static_cast<unsigned char>(p[i])); };
    if (!mix(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16)) return false;
  }
  *hash = static_cast<size_t>(h);
  return true;
}

}  // namespace

// UpperCase folds ASCII letters alone in ASCII text, and leaves its ASCII
// letters folded in any other: the hash of the folded text is the hash of
// UpperCase's text.
size_t TNoCaseHash::operator()(std::string_view text) const {
  size_t hash = 0;
  if (!FoldedHash(text, true, &hash)) FoldedHash(UpperCase(text), false, &hash);
  return hash;
}

bool TNoCaseEqual::operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }

bool ReadWholeFd(int fd, std::string* bytes) {
  bytes->clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes->append(buffer, static_cast<size_t>(n));
  }
}

int OpenToRead(const std::string& path, int* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : kNotPlainFile;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, int* error) {
  int failure = 0;
  bytes->clear();
  const int fd = OpenToRead(path, &failure);
  if (fd >= 0) {
    if (!ReadWholeFd(fd, bytes)) failure = errno ? errno : EIO;
    ::close(fd);
  }
  if (error) *error = failure;
  return failure == 0;
}

bool TIniText::SectionLine(std::string_view line, std::string* name) {
  const std::string_view t = Trimmed(line);
  if (t.size() < 2 || t.front() != '[') return false;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  if (name) *name = std::string(Trimmed(t.substr(1, close - 1)));
  return true;
}

bool TIniText::EntryLine(std::string_view line, std::string_view* key, std::string_view* value) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t[0] == ';') return false;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  if (key) *key = Trimmed(t.substr(0, eq));
  if (value) *value = Trimmed(t.substr(eq + 1));
  return true;
}

// Lines taken one at a time into sections, each line made once.
class TIniText::TBuilder {
 public:
  explicit TBuilder(TIniText& text) : text_(text) {}
  void Add(std::string_view line) {
    std::string next;
    if (SectionLine(line, &next)) {
      Close();
      name_ = std::move(next);
      section_.clear();
      section_.reserve(16);
      section_.emplace_back(line);
      inSection_ = true;
    } else if (inSection_) {
      section_.emplace_back(line);
    } else {
      text_.head_.emplace_back(line);
    }
  }
  void Close() {
    if (inSection_) text_.Append(std::move(name_), std::move(section_));
    inSection_ = false;
  }

 private:
  TIniText& text_;
  std::string name_;
  std::vector<std::string> section_;
  bool inSection_ = false;
};

TIniText::TIniText(const std::vector<std::string>& lines) {
  TBuilder build(*this);
  for (const std::string& line : lines) build.Add(line);
  build.Close();
}

TIniText TIniText::FromBytes(std::string_view bytes, bool tidy, bool* whole) {
  std::string text;
  TTextForm form;
  const bool read = DecodeText(bytes, &text, &form);
  if (whole) *whole = read;
  if (!tidy) {
    TIniText out;
    out.form_ = form;
    TBuilder build(out);
    ForEachLine(text, [&](std::string_view line) { build.Add(line); });
    build.Close();
    return out;
  }
  // Only what is read of first sections (and the operator's comments and
  // notes); repeated ones line for line.
  TIniText out;
  out.form_ = form;
  std::string name;
  std::vector<std::string> section;
  std::unordered_set<std::string, TNoCaseHash, TNoCaseEqual> keys;
  bool inSection = false, repeated = false;
  auto close = [&] {
    if (!inSection) return;
    keys.clear();
    out.Append(std::move(name), std::move(section));
    section.clear();
  };
  ForEachLine(text, [&](std::string_view line) {
    std::string next;
    if (SectionLine(line, &next)) {
      close();
      name = std::move(next);
      inSection = true;
      repeated = out.names_.count(name) != 0;
      section.push_back(repeated ? std::string(line) : "[" + name + "]");
      return;
    }
    if (!inSection) {
      if (!Blank(line)) out.head_.emplace_back(line);
      return;
    }
    if (repeated) {
      section.emplace_back(line);
      return;
    }
    std::string_view key, value;
    if (!EntryLine(line, &key, &value)) {
      if (!Blank(line)) section.emplace_back(line);
      return;
    }
    // The first of two equal keys is the one read.
    if (!keys.emplace(key).second) return;
    std::string entry;
    entry.reserve(key.size() + 1 + value.size());
    entry.append(key).append(1, '=').append(value);
    section.push_back(std::move(entry));
  });
  close();
  // Sections apart by one blank line (and from the lines before them).
  if (!out.head_.empty() && !out.sections_.empty()) out.head_.emplace_back();
  for (size_t i = 0; i + 1 < out.sections_.size(); ++i) {
    TSection& s = out.sections_[i];
    if (!Blank(s.lines.back())) s.lines.emplace_back();
  }
  return out;
}

void TIniText::Append(std::string name, std::vector<std::string> lines) {
  auto named = names_.find(name);
  if (named == names_.end()) named = names_.emplace(name, std::vector<size_t>{}).first;
  named->second.push_back(sections_.size());
  TSection s;
  s.name = std::move(name);
  s.lines = std::move(lines);
  s.version = ++versions_;
  Index(s);
  sections_.push_back(std::move(s));
}

void TIniText::Index(TSection& s) {
  s.keys.clear();
  s.keys.reserve(s.lines.size());
  s.lastFilled = 0;
  for (size_t i = 1; i < s.lines.size(); ++i) {
    std::string_view key;
    if (EntryLine(s.lines[i], &key, nullptr)) s.keys.emplace(key, i);
    if (!Blank(s.lines[i])) s.lastFilled = i;
  }
}

size_t TIniText::Find(std::string_view section) const {
  auto it = names_.find(section);
  return it == names_.end() || it->second.empty() ? npos : it->second.front();
}

bool TIniText::Value(std::string_view section, std::string_view key, std::string* value) const {
  const size_t at = Find(section);
  if (at == npos) return false;
  const TSection& s = sections_[at];
  auto it = s.keys.find(key);
  if (it == s.keys.end()) return false;
  std::string_view v;
  EntryLine(s.lines[it->second], nullptr, &v);
  if (value) value->assign(v);
  return true;
}

std::vector<std::string> TIniText::SectionNames() const {
  std::vector<std::string> out;
  for (const TSection& s : sections_)
    if (!s.erased) out.push_back(s.name);
  return out;
}

std::vector<std::pair<std::string, std::string>> TIniText::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t at = Find(section);
  if (at == npos) return out;
  const TSection& s = sections_[at];
  for (size_t i = 1; i < s.lines.size(); ++i) {
    std::string_view k, v;
    if (EntryLine(s.lines[i], &k, &v)) out.emplace_back(k, v);
  }
  return out;
}

std::vector<std::string> TIniText::RepeatedSections() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < sections_.size(); ++i)
    if (!sections_[i].erased && Find(sections_[i].name) != i) out.push_back(sections_[i].name);
  return out;
}

std::vector<std::string>& TIniText::LastLines() {
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it) {
    if (it->erased) continue;
    it->built = false;  // the caller may add a line
    return it->lines;
  }
  return head_;
}

void TIniText::Changed(TSection& s) {
  s.version = ++versions_;
  s.built = false;
}

size_t TIniText::AddSection(const std::string& name) {
  std::vector<std::string>& before = LastLines();
  if (!before.empty() && !Blank(before.back())) before.emplace_back();
  Append(name, {"[" + name + "]"});
  return sections_.size() - 1;
}

bool TIniText::Set(size_t at, std::string_view key, std::string_view value, size_t* line) {
  TSection& s = sections_[at];
  auto found = s.keys.find(key);
  if (found != s.keys.end()) {
    std::string& l = s.lines[found->second];
    if (line) *line = found->second;
    std::string_view held;
    EntryLine(l, nullptr, &held);
    // The value it holds already: the line stays as it was written.
    if (held == value) return false;
    // Only the value changes: the operator's spelling of the key, the
    // blanks around "=" and after the value stay as they were written.
    const size_t eq = l.find('=');
    size_t from = eq + 1, to = l.size();
    while (from < to && static_cast<unsigned char>(l[from]) <= ' ') ++from;
    if (!held.empty()) {
      from = static_cast<size_t>(held.data() - l.data());
      to = from + held.size();
    }
    l.replace(from, to - from, value);
    Changed(s);
    return true;
  }
  // Only blank lines follow the last filled one, so no key's line moves.
  const size_t to = s.lastFilled + 1;
  std::string entry;
  entry.reserve(key.size() + 1 + value.size());
  entry.append(key).append(1, '=').append(value);
  s.lines.insert(s.lines.begin() + static_cast<long>(to), std::move(entry));
  s.keys.emplace(key, to);
  s.lastFilled = to;
  if (line) *line = to;
  Changed(s);
  return true;
}

bool TIniText::EntryAt(size_t at, size_t line, std::string_view key, std::string_view* value) const {
  const TSection& s = sections_[at];
  if (line == 0 || line >= s.lines.size()) return false;
  const std::string& l = s.lines[line];
  if (l.size() <= key.size() || l[key.size()] != '=' || l.compare(0, key.size(), key) != 0) return false;
  *value = std::string_view(l).substr(key.size() + 1);
  return true;
}

bool TIniText::SetAt(size_t at, size_t line, std::string_view key, std::string_view value) {
  TSection& s = sections_[at];
  std::string& l = s.lines[line];
  if (std::string_view(l).substr(key.size() + 1) == value) return false;
  l.replace(key.size() + 1, std::string::npos, value);
  Changed(s);
  return true;
}

bool TIniText::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  const std::string sec = TIniFile::CleanSection(section, form_);
  const std::string k = TIniFile::CleanKey(key, form_);
  // The empty key is a key ("=value"), as the system's profile calls write
  // it; a key that only cleaning emptied is refused.
  if (sec.empty() || (k.empty() && !Trim(key).empty())) return false;
  size_t at = Find(sec);
  if (at == npos) at = AddSection(sec);
  Set(at, k, TIniFile::CleanValue(value, form_));
  return true;
}

bool TIniText::WriteInteger(const std::string& section, const std::string& key, long long value) {
  return WriteString(section, key, std::to_string(value));
}

bool TIniText::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool TIniText::EraseSection(const std::string& section) {
  auto it = names_.find(section);
  if (it == names_.end() || it->second.empty()) return false;
  sections_[it->second.front()].erased = true;
  it->second.erase(it->second.begin());
  return true;
}

bool TIniText::DeleteKey(const std::string& section, const std::string& key) {
  const size_t at = Find(section);
  if (at == npos) return false;
  TSection& s = sections_[at];
  auto found = s.keys.find(key);
  if (found == s.keys.end()) return false;
  s.lines.erase(s.lines.begin() + static_cast<long>(found->second));
  Index(s);
  Changed(s);
  return true;
}

std::vector<std::string> TIniText::Lines() const {
  std::vector<std::string> out = head_;
  for (const TSection& s : sections_)
    if (!s.erased) out.insert(out.end(), s.lines.begin(), s.lines.end());
  return out;
}

void TIniText::SetForm(const TTextForm& form) {
  form_ = form;
  for (TSection& s : sections_) s.built = false;
}

std::string TIniText::Bytes() const {
  // The head carries the form's mark (a file's first bytes); each section
  // is encoded alone, so a changed one is all a write rebuilds.
  const bool crlfCp1251 = form_ == TTextForm{};
  auto join = [&](const std::vector<std::string>& lines, bool mark) {
    size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 2;
    std::string text;
    text.reserve(size);
    if (crlfCp1251) {
      for (const std::string& l : lines) text.append(l).append("\r\n");
      return ToCp1251(text);
    }
    for (const std::string& l : lines) text.append(l).append(1, '\n');
    return EncodeText(text, form_, mark);
  };
  std::string out = join(head_, true);
  size_t size = out.size();
  for (const TSection& s : sections_) {
    if (s.erased) continue;
    if (!s.built) {
      s.bytes = join(s.lines, false);
      s.built = true;
    }
    size += s.bytes.size();
  }
  out.reserve(size);
  for (const TSection& s : sections_)
    if (!s.erased) out += s.bytes;
  // A file whose last line had no line end keeps it so, whatever changed.
  if (!form_.finalLineEnd) {
    const std::string end = crlfCp1251 ? std::string("\r\n") : EncodeText("\n", form_, false);
    if (out.size() >= end.size() && out.compare(out.size() - end.size(), end.size(), end) == 0)
      out.resize(out.size() - end.size());
  }
  return out;
}

}  // namespace platform
