#include "netdesk/DeviceFolders.h"

#include <QDir>

#include "platform/Paths.h"

namespace netdesk {

std::vector<std::string> ListDeviceFolders(const std::string& database) {
  std::vector<std::string> out;
  QDir dir(QString::fromStdString(database));
  if (database.empty() || !dir.exists()) return out;
  const QStringList names =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) out.push_back(platform::JoinPath(database, name.toStdString()));
  return out;
}

std::string GroupsFilePath(const std::string& netFolder) {
  return platform::JoinPath(netFolder, kGroupsFileName);
}

}  // namespace netdesk
