#include "registry/WholeRegistration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/FileAside.h"
#include "platform/IniFile.h"

namespace registry {

namespace {

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// 1 for a plain file, 0 for anything else under the name (a link), -1 for
// nothing.
int Kind(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return S_ISREG(st.st_mode) ? 1 : 0;
}

}  // namespace

TWholeRegistration::~TWholeRegistration() { Undo(); }

bool TWholeRegistration::MakeFolder(const std::string& folder, int* error) {
  namespace fs = std::filesystem;
  if (error) *error = 0;
  // The missing folders, outermost first.
  std::vector<std::string> missing;
  std::error_code ec;
  for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && p != p.root_path();
       p = p.parent_path()) {
    if (fs::exists(p, ec)) break;
    if (p.filename().empty()) continue;  // a trailing separator
    missing.insert(missing.begin(), p.string());
  }
  for (const std::string& f : missing) {
    if (::mkdir(f.c_str(), 0777) != 0 && errno != EEXIST) {
      if (error) *error = errno;
      return false;
    }
    folders_.push_back(f);
  }
  if (!fs::is_directory(folder, ec)) {
    if (error) *error = ENOTDIR;
    return false;
  }
  return true;
}

bool TWholeRegistration::Remember(const std::string& path, int* error) {
  if (error) *error = 0;
  for (const TFile& f : files_)
    if (f.Path == path) return true;
  TFile file;
  file.Path = path;
  const int kind = Kind(path);
  file.Existed = kind >= 0;
  if (file.Existed) {
    // A second link to the name's own entry (a symbolic link stays one),
    // under a side name no other registration of the file holds (a
    // library's registration runs inside the dialog's one, on the same file).
    for (int n = 0; n < 1000 && file.SideName.empty(); ++n) {
      const std::string side = path + ".undo" + std::to_string(n);
      if (::link(path.c_str(), side.c_str()) == 0) file.SideName = side;
      else if (errno != EEXIST) break;
    }
    if (file.SideName.empty() && (kind != 1 || !ReadBytes(path, &file.Bytes))) {
      if (error) *error = errno ? errno : EIO;
      return false;
    }
  }
  files_.push_back(std::move(file));
  return true;
}

bool TWholeRegistration::Write(platform::TIniFile& file, const platform::TIniText& text, int* error) {
  return Remember(file.FileName(), error) && file.WriteText(text, error);
}

void TWholeRegistration::Undo() {
  for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
    if (!f->Existed) {
      std::remove(f->Path.c_str());
    } else if (!f->SideName.empty()) {
      // The same file as before, whatever was renamed over its name since.
      // (A rename between two links of one file does nothing: the side name
      // then goes as well.)
      if (std::rename(f->SideName.c_str(), f->Path.c_str()) == 0) std::remove(f->SideName.c_str());
    } else {
      platform::WriteFileAside(f->Path, f->Bytes);
    }
  }
  files_.clear();
  std::error_code ec;
  for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) std::filesystem::remove_all(*f, ec);
  folders_.clear();
}

void TWholeRegistration::Keep() {
  for (const TFile& f : files_)
    if (!f.SideName.empty()) std::remove(f.SideName.c_str());
  files_.clear();
  folders_.clear();
}

}  // namespace registry
