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
    // The type the listing gives (no stat of each entry where it gives
    // one); a link is never followed.
    std::error_code sec;
    if (it->is_symlink(sec) || sec || !it->is_directory(sec) || sec) continue;
    std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    names.push_back(std::move(name));
  }
  // By the upper-case name, then the name; each name folded once.
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) {
    std::string upper = UpperCase(name);
    keyed.emplace_back(std::move(upper), std::move(name));
  }
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
  return names;
}

}  // namespace platform
