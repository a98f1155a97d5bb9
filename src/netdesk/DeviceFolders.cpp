#include "netdesk/DeviceFolders.h"

#include "platform/FolderList.h"
#include "platform/Paths.h"

namespace netdesk {

std::vector<std::string> ListDeviceFolders(const std::string& database) {
  std::vector<std::string> out;
  if (database.empty()) return out;
  // Symbolic links are left out: a device folder always lies inside its
  // database, so what the libraries write there stays inside it too.
  for (const std::string& name : platform::ListSubfolders(database)) {
    // Whatever a name holds, the record folder it names is one level down.
    std::string folder = platform::JoinPath(database, name);
    if (platform::IsDirectChildOf(folder, database)) out.push_back(std::move(folder));
  }
  return out;
}

std::string GroupsFilePath(const std::string& netFolder) {
  return platform::JoinPath(netFolder, kGroupsFileName);
}

}  // namespace netdesk
