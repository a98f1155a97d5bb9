#include "forms/zip/FolderZip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/Cp1251.h"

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
  std::string Relative;  // "/"-separated, relative to the base
  std::string Full;
  bool Directory = false;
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

// Depth-first, sorted, without following links; only folders and regular
// files are taken.
bool Walk(const std::string& full, const std::string& relative, const TWalkSkip& skip,
          std::vector<TWalkEntry>& out, std::string& error) {
  struct stat here {};
  const bool zipFolder =
      skip.ZipFolder && ::stat(full.c_str(), &here) == 0 && SameFile(here, *skip.ZipFolder);
  std::error_code ec;
  std::vector<fs::directory_entry> children;
  for (fs::directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec))
    children.push_back(*it);
  if (ec) {
    error = full + ": " + ec.message();
    return false;
  }
  std::sort(children.begin(), children.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const fs::directory_entry& child : children) {
    const std::string path = child.path().string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;  // vanished meanwhile
    const std::string name = child.path().filename().string();
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    if (S_ISDIR(st.st_mode)) {
      out.push_back({rel, path, true});
      if (!Walk(path, rel, skip, out, error)) return false;
    } else if (S_ISREG(st.st_mode)) {
      if (skip.Target && SameFile(st, *skip.Target)) continue;
      if (zipFolder && IsZipFolderArchive(name)) continue;
      out.push_back({rel, path, false});
    }
    // Links, FIFOs, sockets and devices stay out.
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

TStoredName StoredName(const std::string& relative) {
  TStoredName out;
  size_t from = 0;
  for (;;) {
    const size_t slash = relative.find('/', from);
    const std::string part = relative.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (IsUtf8(part)) {
      out.Name += part;
    } else {
      out.Name += platform::FromCp1251(part);
      out.Cp1251 = true;
    }
    if (slash == std::string::npos) break;
    out.Name += '/';
    from = slash + 1;
  }
  if (out.Name.find('\\') != std::string::npos) {
    std::replace(out.Name.begin(), out.Name.end(), '\\', '_');
    out.Backslash = true;
  }
  out.Storable = !HoldsControl(out.Name);
  return out;
}

namespace {

std::string ZipError(zip_t* za) {
  zip_error_t* e = zip_get_error(za);
  return e ? zip_error_strerror(e) : "zip error";
}

}  // namespace

TFolderZipResult ZipFolder(const std::string& baseFolder, const std::string& zipFile,
                           const TZipProgress& progress) {
  TFolderZipResult result;
  struct stat baseStat {};
  if (baseFolder.empty() || ::stat(baseFolder.c_str(), &baseStat) != 0 || !S_ISDIR(baseStat.st_mode)) {
    result.Error = baseFolder + ": " + std::strerror(errno ? errno : ENOTDIR);
    return result;
  }
  if (zipFile.empty() || zipFile.back() == '/') {
    result.Error = zipFile + ": no archive file name";
    return result;
  }
  struct stat targetStat {};
  const bool targetExists = ::stat(zipFile.c_str(), &targetStat) == 0;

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
  if (!Walk(baseFolder, "", skip, entries, result.Error)) return result;

  int zerr = 0;
  zip_t* za = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
  if (!za) {
    zip_error_t e;
    zip_error_init_with_code(&e, zerr);
    result.Error = zipFile + ": " + zip_error_strerror(&e);
    zip_error_fini(&e);
    return result;
  }
  auto fail = [&](const std::string& text) {
    zip_discard(za);
    ::unlink(temp.c_str());
    result.Error = text;
    return result;
  };

  // The names stored so far, folders with their "/": two names on disk that
  // come to one stored name would make one entry of two files.
  std::set<std::string> stored;
  std::vector<std::string> leftFolders;  // "relative/" of each folder left out
  for (const TWalkEntry& entry : entries) {
    if (std::any_of(leftFolders.begin(), leftFolders.end(),
                    [&](const std::string& f) { return entry.Relative.compare(0, f.size(), f) == 0; }))
      continue;  // said with its folder
    if (progress) progress(entry.Relative);
    const TStoredName name = StoredName(entry.Relative);
    const std::string key = name.Name + (entry.Directory ? "/" : "");
    if (!name.Storable || !stored.insert(key).second) {
      result.Notes.push_back({name.Storable ? TZipNote::Taken : TZipNote::NotStorable, entry.Full, name.Name,
                              entry.Directory});
      if (entry.Directory) leftFolders.push_back(entry.Relative + "/");
      continue;
    }
    if (name.Backslash) result.Notes.push_back({TZipNote::Backslash, entry.Full, name.Name, entry.Directory});
    if (entry.Directory) {
      if (zip_dir_add(za, name.Name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
        return fail(entry.Full + ": " + ZipError(za));
      ++result.Entries;
      continue;
    }
    // Opened now, without following a link put in its place since the walk,
    // so an unreadable file is named here rather than at the close.
    const int fd = ::open(entry.Full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(entry.Full + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      continue;
    }
    ::close(fd);
    zip_source_t* src = zip_source_file(za, entry.Full.c_str(), 0, -1);
    if (!src) return fail(entry.Full + ": " + ZipError(za));
    const zip_int64_t index =
        zip_file_add(za, name.Name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(src);
      return fail(entry.Full + ": " + ZipError(za));
    }
    zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(index), st.st_mtime, 0);
    ++result.Entries;
  }

  if (result.Entries == 0) {
    // libzip writes no file for an empty archive: write the 22-byte end
    // record of an empty zip ourselves.
    zip_discard(za);
    static const unsigned char kEmpty[22] = {0x50, 0x4B, 0x05, 0x06};
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f || std::fwrite(kEmpty, 1, sizeof kEmpty, f) != sizeof kEmpty || std::fclose(f) != 0) {
      ::unlink(temp.c_str());
      result.Error = zipFile + ": " + std::strerror(errno);
      return result;
    }
  } else if (zip_close(za) != 0) {
    std::string text = ZipError(za);
    return fail(zipFile + ": " + text);
  }
  if (::rename(temp.c_str(), zipFile.c_str()) != 0) {
    result.Error = zipFile + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return result;
  }
  result.Ok = true;
  return result;
}

}  // namespace forms
