#include "forms/zip/FolderZip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/FileErrorReason.h"
#include "platform/QtTranslations.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace forms {
namespace fs = std::filesystem;

namespace {

struct TWalkEntry {
  enum TKind { File, Folder, Link, Special };
  TKind Kind = File;
  int Parent = -1;       // index of the folder entry it lies in, -1: the base
  std::string Leaf;      // its name on disk
  std::string Relative;  // "/"-separated, relative to the base
  std::string Full;
  std::string Reason;    // why a folder cannot be read (it is left out)
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - static_cast<long>(tail.size()),
                    [](char t, char c) { return std::tolower(static_cast<unsigned char>(c)) == t; });
}

// A file the zip writer leaves while an archive is written: our own
// "<archive>.part", or the "<archive>.part.XXXXXX" that libzip writes first.
bool IsPartialArchive(const std::string& name) {
  if (EndsWithNoCase(name, ".zip.part")) return true;
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 7) return false;
  if (!std::all_of(name.begin() + static_cast<long>(dot) + 1, name.end(),
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
    return false;
  return EndsWithNoCase(name.substr(0, dot), ".zip.part");
}

// The archives of the zip folder and their partial files: when the zip
// folder lies inside the data folder they stay out of the walk, or every
// archive would hold all the earlier ones.
bool IsZipFolderArchive(const std::string& name) {
  return EndsWithNoCase(name, ".zip") || IsPartialArchive(name);
}

// What the walk leaves out.
struct TWalkSkip {
  const struct stat* Target = nullptr;     // the archive being written
  const struct stat* ZipFolder = nullptr;  // the folder the archives go to
};

// Depth-first, sorted, without following links. Folders and regular files
// are taken; links, other kinds and folders that cannot be listed are
// entries of their own kinds, to be named in notes. False only when the
// base folder itself cannot be listed.
bool Walk(const std::string& full, const std::string& relative, int parent, const TWalkSkip& skip,
          std::vector<TWalkEntry>& out, std::string& error) {
  struct stat here {};
  const bool zipFolder =
      skip.ZipFolder && ::stat(full.c_str(), &here) == 0 && SameFile(here, *skip.ZipFolder);
  // A folder that can be listed but not entered (a "chmod -R 644" leaves
  // one) holds nothing the zip can read: it is left out with its reason,
  // not archived empty.
  if (parent >= 0 && ::faccessat(AT_FDCWD, full.c_str(), X_OK, AT_EACCESS) != 0) {
    out[static_cast<size_t>(parent)].Reason = platform::FileErrorReason(errno);
    return true;
  }
  std::error_code ec;
  std::vector<fs::directory_entry> children;
  for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec))
    children.push_back(*it);
  if (ec) {
    if (parent < 0 && relative.empty()) {
      error = full + ": " + platform::FileErrorReason(ec.value());
      return false;
    }
    out[static_cast<size_t>(parent)].Reason = platform::FileErrorReason(ec.value());
    return true;
  }
  std::sort(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& child : children) {
    const std::string path = child.path().string();
    struct stat st {};
    const bool found = ::lstat(path.c_str(), &st) == 0;
    if (!found && errno == ENOENT) continue;  // vanished meanwhile
    const std::string name = child.path().filename().string();
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    TWalkEntry entry{TWalkEntry::File, parent, name, rel, path, {}};
    if (!found) {
      // Named in the folder and out of reach: left out with the reason.
      entry.Reason = platform::FileErrorReason(errno);
      out.push_back(entry);
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      entry.Kind = TWalkEntry::Folder;
      out.push_back(entry);
      if (!Walk(path, rel, static_cast<int>(out.size()) - 1, skip, out, error)) return false;
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      if (skip.Target && SameFile(st, *skip.Target)) continue;
      if (zipFolder && IsZipFolderArchive(name)) continue;
    } else {
      entry.Kind = S_ISLNK(st.st_mode) ? TWalkEntry::Link : TWalkEntry::Special;
    }
    out.push_back(entry);
  }
  return true;
}

// Removes the partial files that killed runs left in the zip folder: those
// of this archive at once, those of other archives once they are a minute
// old (a younger one may be an archive another window is writing). The
// archives themselves stay.
void RemoveStalePartials(const std::string& zipFolder, const std::string& zipName) {
  constexpr time_t kStaleSeconds = 60;
  const time_t now = ::time(nullptr);
  const std::string ours = zipName + ".part";
  std::error_code ec;
  for (fs::directory_iterator it(zipFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsPartialArchive(name)) continue;
    struct stat st {};
    const std::string path = it->path().string();
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (name.compare(0, ours.size(), ours) == 0 || now - st.st_mtime >= kStaleSeconds)
      ::unlink(path.c_str());
  }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    char32_t cp = 0, least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (size_t k = 1; k <= n; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Control characters (C0, DEL, C1): the zip library refuses the first in a
// UTF-8 name, and no system writes any of them back as a file name.
bool HoldsControl(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
  }
  return false;
}

}  // namespace

namespace {

// One part of a name as it is stored: UTF-8 as it is, anything else read as
// cp1251; backslashes become "_".
TStoredName StoredPart(const std::string& part) {
  TStoredName out;
  if (IsUtf8(part)) {
    out.Name = part;
  } else {
    out.Name = platform::FromCp1251(part);
    out.Cp1251 = true;
  }
  if (out.Name.find('\\') != std::string::npos) {
    std::replace(out.Name.begin(), out.Name.end(), '\\', '_');
    out.Backslash = true;
  }
  out.Storable = !HoldsControl(out.Name);
  return out;
}

// The length of a UTF-8 text in UTF-16 units.
size_t Utf16Units(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
  }
  return units;
}

// A name Windows cannot give a file: a character it reserves or a trailing
// dot or blank in its own part, or a whole name over 255 UTF-16 units.
bool WindowsRefuses(const std::string& leaf, const std::string& whole) {
  return leaf.find_first_of(":*?\"<>|") != std::string::npos || leaf.back() == '.' || leaf.back() == ' ' ||
         Utf16Units(whole) > 255;
}

// "name (converted).ext", "name (converted 2).ext", ...: the name says it
// was made here. A folder's name has no extension.
std::string ConvertedName(const std::string& leaf, bool folder, int n) {
  const size_t dot = folder ? std::string::npos : leaf.rfind('.');
  const bool hasExtension = dot != std::string::npos && dot > 0;
  const std::string stem = hasExtension ? leaf.substr(0, dot) : leaf;
  const std::string extension = hasExtension ? leaf.substr(dot) : std::string();
  return stem + (n == 1 ? " (converted)" : " (converted " + std::to_string(n) + ")") + extension;
}

// Why libzip failed, in the windows' language: a failure of the system
// (a full disk, a rename refused) by its errno, as every file failure is
// said; libzip's own English ("Write error: No space left on device",
// "Renaming temporary file failed") never reaches the operator.
std::string ZipErrorReason(zip_error_t* e) {
  if (e && zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
    return platform::FileErrorReason(zip_error_code_system(e));
  const int code = e ? zip_error_code_zip(e) : 0;
  if (code == ZIP_ER_MEMORY) return platform::FileErrorReason(ENOMEM);
  switch (platform::QtLanguage()) {
    case 1: return "ошибка архиватора " + std::to_string(code);
    case 2: return "помилка архіватора " + std::to_string(code);
    default: return "archiver error " + std::to_string(code);
  }
}

std::string ZipError(zip_t* za) { return ZipErrorReason(zip_get_error(za)); }

// The stored name of each walk entry ("" for one left out), with the notes.
// A folder's names are given in two rounds: first every name that needs no
// change, then the converted ones, each taking a name no other entry of the
// folder has.
std::vector<std::string> StoredNames(const std::vector<TWalkEntry>& entries, TFolderZipResult& result) {
  std::vector<std::string> stored(entries.size());
  std::vector<std::vector<size_t>> children(entries.size() + 1);  // [0]: the base
  for (size_t i = 0; i < entries.size(); ++i) children[static_cast<size_t>(entries[i].Parent + 1)].push_back(i);
  auto note = [&](TZipNote::TKind kind, const TWalkEntry& e, const std::string& name, std::string other = {}) {
    result.Notes.push_back({kind, e.Full, name, e.Kind == TWalkEntry::Folder, std::move(other)});
  };
  for (size_t folder = 0; folder <= entries.size(); ++folder) {
    if (children[folder].empty()) continue;
    if (folder > 0 && stored[folder - 1].empty()) continue;  // left out with everything in it
    const std::string prefix = folder > 0 ? stored[folder - 1] + "/" : std::string();
    std::set<std::string> taken;
    std::vector<size_t> converted;
    for (const size_t i : children[folder]) {
      const TWalkEntry& e = entries[i];
      const TStoredName part = StoredPart(e.Leaf);
      const std::string name = prefix + part.Name;
      if (e.Kind == TWalkEntry::Link || e.Kind == TWalkEntry::Special || !e.Reason.empty()) {
        note(e.Kind == TWalkEntry::Link      ? TZipNote::Link
             : e.Kind == TWalkEntry::Special ? TZipNote::Special
                                             : TZipNote::Unreadable,
             e, name, e.Reason);
        ++result.LeftOut;
      } else if (!part.Storable) {
        note(TZipNote::NotStorable, e, name);
        ++result.LeftOut;
      } else if (part.Cp1251 || part.Backslash) {
        converted.push_back(i);
      } else {
        taken.insert(part.Name);
        stored[i] = name;
      }
    }
    for (const size_t i : converted) {
      const TWalkEntry& e = entries[i];
      const TStoredName part = StoredPart(e.Leaf);
      if (part.Cp1251) note(TZipNote::Cp1251, e, prefix + part.Name);
      if (part.Backslash) note(TZipNote::Backslash, e, prefix + part.Name);
      std::string leaf = part.Name;
      for (int n = 1; taken.count(leaf) != 0; ++n) leaf = ConvertedName(part.Name, e.Kind == TWalkEntry::Folder, n);
      if (leaf != part.Name) note(TZipNote::Renamed, e, prefix + leaf, prefix + part.Name);
      taken.insert(leaf);
      stored[i] = prefix + leaf;
    }
    for (const size_t i : children[folder]) {
      const std::string& name = stored[i];
      if (!name.empty() && WindowsRefuses(name.substr(prefix.size()), name))
        note(TZipNote::WindowsName, entries[i], name);
    }
  }
  return stored;
}

int StopRequested(zip_t*, void* stop) {
  return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

}  // namespace

TStoredName StoredName(const std::string& relative) {
  TStoredName out;
  size_t from = 0;
  for (;;) {
    const size_t slash = relative.find('/', from);
    const TStoredName part =
        StoredPart(relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    out.Name += part.Name;
    out.Cp1251 |= part.Cp1251;
    out.Backslash |= part.Backslash;
    out.Storable &= part.Storable;
    if (slash == std::string::npos) break;
    out.Name += '/';
    from = slash + 1;
  }
  return out;
}

TFolderZipResult ZipFolder(const std::string& baseFolder, const std::string& chosenZip,
                           const TZipProgress& progress, const std::atomic<bool>* stop) {
  TFolderZipResult result;
  struct stat baseStat {};
  if (baseFolder.empty() || ::stat(baseFolder.c_str(), &baseStat) != 0 || !S_ISDIR(baseStat.st_mode)) {
    result.Error = baseFolder + ": " + platform::FileErrorReason(errno ? errno : ENOTDIR);
    return result;
  }
  if (chosenZip.empty() || chosenZip.back() == '/') {
    result.Error = chosenZip + ": no archive file name";
    return result;
  }
  // A link is written through to its file; a folder, a device or a fifo
  // under the archive's name is never replaced.
  int targetError = 0;
  const std::string zipFile = platform::ChosenTarget(chosenZip, &targetError);
  if (zipFile.empty()) {
    result.ErrorCode = targetError;
    result.Error = chosenZip + ": " +
                   platform::FileErrorReason(targetError);
    return result;
  }
  struct stat targetStat {};
  const bool targetExists = ::stat(zipFile.c_str(), &targetStat) == 0;
  auto cancelled = [&] { return stop && stop->load(); };

  // The temporary file beside the target; stale ones of killed runs go
  // first, so they are never archived and do not pile up.
  const std::string temp = zipFile + ".part";
  const std::string zipFolder = fs::path(zipFile).parent_path().empty()
                                    ? std::string(".")
                                    : fs::path(zipFile).parent_path().string();
  RemoveStalePartials(zipFolder, fs::path(zipFile).filename().string());
  struct stat zipFolderStat {};
  TWalkSkip skip;
  skip.Target = targetExists ? &targetStat : nullptr;
  if (::stat(zipFolder.c_str(), &zipFolderStat) == 0) skip.ZipFolder = &zipFolderStat;
  std::vector<TWalkEntry> entries;
  if (!Walk(baseFolder, "", -1, skip, entries, result.Error)) return result;
  const std::vector<std::string> stored = StoredNames(entries, result);

  int zerr = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    result.Error = chosenZip + ": " + ZipErrorReason(&e);
    zip_error_fini(&e);
    return result;
  }
  auto fail = [&](const std::string& text) {
    zip_discard(za);
    ::unlink(temp.c_str());
    result.Error = text;
    return result;
  };
  auto stopped = [&] {
    zip_discard(za);
    ::unlink(temp.c_str());
    result.Cancelled = true;
    result.Error = chosenZip + ": cancelled";
    return result;
  };
  zip_register_cancel_callback_with_state(za, StopRequested, nullptr, const_cast<std::atomic<bool>*>(stop));

  for (size_t i = 0; i < entries.size(); ++i) {
    const TWalkEntry& entry = entries[i];
    const std::string& name = stored[i];
    if (name.empty()) continue;  // said in a note
    if (cancelled()) return stopped();
    if (progress) progress(entry.Relative);
    if (entry.Kind == TWalkEntry::Folder) {
      if (zip_dir_add(za, name.c_str(), ZIP_FL_ENC_UTF_8) < 0) return fail(entry.Full + ": " + ZipError(za));
      ++result.Entries;
      continue;
    }
    // Opened now, without following a link put in its place since the walk:
    // a file that cannot be read is left out with a note, not the archive.
    const int fd = ::open(entry.Full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      result.Notes.push_back({TZipNote::Unreadable, entry.Full, name, false, platform::FileErrorReason(errno)});
      ++result.LeftOut;
      continue;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) {
      result.Notes.push_back({TZipNote::Special, entry.Full, name, false, {}});
      ++result.LeftOut;
      continue;
    }
    zip_source_t* src = zip_source_file(za, entry.Full.c_str(), 0, -1);
    if (!src) return fail(entry.Full + ": " + ZipError(za));
    const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return fail(entry.Full + ": " + ZipError(za));
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), st.st_mtime, 0);
    ++result.Entries;
  }
  if (cancelled()) return stopped();

  int fd = -1;
  if (result.Entries == 0) {
    // libzip writes no file for an empty archive: write the 22-byte end
    // record of an empty zip ourselves.
    zip_discard(za);
    static const unsigned char kEmpty[22] = {0x50, 0x4B, 0x05, 0x06};
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || !platform::WriteWhole(fd, kEmpty, sizeof kEmpty)) {
      result.ErrorCode = errno;
      if (fd >= 0) ::close(fd);
      ::unlink(temp.c_str());
      result.Error = chosenZip + ": " + platform::FileErrorReason(result.ErrorCode);
      return result;
    }
  } else {
    if (zip_close(za) != 0) {
      const bool byStop = zip_error_code_zip(zip_get_error(za)) == ZIP_ER_CANCELLED;
      if (byStop) return stopped();
      return fail(chosenZip + ": " + ZipError(za));
    }
    fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      result.ErrorCode = errno;
      result.Error = chosenZip + ": " + platform::FileErrorReason(result.ErrorCode);
      ::unlink(temp.c_str());
      return result;
    }
  }
  // On the disk before it takes the earlier archive's place: a power cut
  // after the rename must not leave an empty archive there.
  if (!platform::PutAsideInPlace(fd, temp, zipFile)) {
    result.ErrorCode = errno;
    result.Error = chosenZip + ": " + platform::FileErrorReason(result.ErrorCode);
    return result;
  }
  platform::SyncFolderOf(zipFile);
  result.Ok = true;
  return result;
}

}  // namespace forms
