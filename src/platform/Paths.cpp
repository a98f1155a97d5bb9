#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

std::string ProgramPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::path("program");
  if (const char* dir = std::getenv("SUITE_PROGRAM_DIR"); dir && *dir)
    return (fs::path(dir) / exe.filename()).string();
  return exe.string();
}

std::string ProgramFolder() {
  std::string p = fs::path(ProgramPath()).parent_path().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  std::string p = ec ? std::string(".") : exe.parent_path().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  // Only "/" separates: a "\\" is an ordinary character of a name here, so
  // a name that begins with one stays inside the folder it is joined to.
  bool as = a.back() == '/';
  bool bs = b.front() == '/';
  if (as && bs) return a + b.substr(1);
  if (as || bs) return a + b;
  return a + "/" + b;
}

std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      out += '_';
    else
      out += c;
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  // No name may start with ".." either, so it can never climb when joined.
  while (out.rfind("..", 0) == 0) out[0] = '_';
  return out;
}

std::string NormalPath(const std::string& path) {
  fs::path p = fs::absolute(fs::path(path)).lexically_normal();
  std::string s = p.string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsInsideFolder(const std::string& path, const std::string& root) {
  std::string p = NormalPath(path), r = NormalPath(root);
  if (p == r) return true;
  if (r == "/") return true;
  return p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/';
}

namespace {
// An absolute path that normalizing leaves as it is: no empty, "." or ".."
// part, no "/" at the end.
bool NormalAbsolute(std::string_view p) {
  if (p.empty() || p[0] != '/') return false;
  if (p.size() == 1) return true;
  for (size_t from = 1;;) {
    const size_t slash = p.find('/', from);
    const std::string_view part = p.substr(from, slash == std::string_view::npos ? slash : slash - from);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    from = slash + 1;
  }
}
}  // namespace

bool IsDirectChildOf(const std::string& path, const std::string& folder) {
  // Both normalized (most, a folder and a name joined, are already): a direct
  // child is the folder, one "/" and a name.
  const bool normal = NormalAbsolute(path) && NormalAbsolute(folder);
  const std::string p = normal ? path : NormalPath(path), f = normal ? folder : NormalPath(folder);
  const size_t name = f == "/" ? 1 : f.size() + 1;
  return p.size() > name && p.compare(0, f.size(), f) == 0 && p[name - 1] == '/' &&
         p.find('/', name) == std::string::npos;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool ForceDirectories(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

}  // namespace platform
