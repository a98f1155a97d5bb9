/*
 * Works out the name and folder of a file kept beside the program: the program's path gives the
 * name, and a write probe decides between its folder and the user's configuration folder. The
 * probe runs at each call and its result is not kept, so the answer follows a change of
 * permissions.
 */
#include "platform/SideFile.h"

#include <QStandardPaths>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace platform {

std::string ProgramPathWithoutExtension() {
  std::string path = ProgramPath();
  size_t slash = path.find_last_of('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A dot that begins the file name is no extension: "/opt/.prog" stays whole.
  if (dot != std::string::npos && dot > nameStart) path.erase(dot);
  return path;
}

bool FolderWritable(const std::string& folder) {
  if (!DirectoryExists(folder)) return false;
  // access() says yes to root on any folder; a real probe also sees
  // read-only mounts and pseudo file systems.
  std::string probe = JoinPath(folder, ".suite_probe_XXXXXX");
  // mkstemp writes the name it chose over the X letters, so probe then names the file to unlink.
  int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

std::string SettingsFolder() {
  const std::string program = ProgramFolder();
  if (FolderWritable(program)) return program;
  std::string config =
      QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
  // With no configuration folder known, the program's folder is returned although it failed the
  // probe.
  if (config.empty()) return program;
  ForceDirectories(config);
  return config;
}

std::string ProgramSideFile(const std::string& suffix) {
  const std::string base = ProgramPathWithoutExtension();
  size_t slash = base.find_last_of('/');
  return JoinPath(SettingsFolder(), (slash == std::string::npos ? base : base.substr(slash + 1)) + suffix);
}

}  // namespace platform
