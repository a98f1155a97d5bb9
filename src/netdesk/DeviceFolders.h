#pragma once
// The device folders of a database folder: its subfolders other than "."
// and "..", sorted by name without regard to case (the order every reader
// of the database uses); symbolic links are not device folders.
#include <string>
#include <vector>

namespace netdesk {

// Full paths of the device folders of database; empty when it is missing.
std::vector<std::string> ListDeviceFolders(const std::string& database);

constexpr const char* kGroupsFileName = "ZazudID.ini";
std::string GroupsFilePath(const std::string& netFolder);

}  // namespace netdesk
