#pragma once
// Subfolders of a folder, in the order the suite takes "the order the file
// system returns them": sorted by name without regard to case.
#include <string>
#include <vector>

namespace platform {

// Names (not paths) of the folders directly inside `folder`, "." and ".."
// excluded. Symbolic links are left out, so nothing found here leads outside
// the folder. An unreadable or missing folder gives an empty list.
std::vector<std::string> ListSubfolders(const std::string& folder);

}  // namespace platform
