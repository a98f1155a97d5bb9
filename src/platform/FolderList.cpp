#include "platform/FolderList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/TextUtil.h"

namespace fs = std::filesystem;

namespace platform {

std::vector<std::string> ListSubfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    fs::file_status st = it->symlink_status(sec);
    if (sec || !fs::is_directory(st)) continue;
    std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

}  // namespace platform
