#pragma once
// Opens of files seen from outside: the kernel's open events (inotify) in a
// folder and every folder below it as they stand when the watch starts.
// Closes are watched too, so that two opens in a row are two events.
#include <map>
#include <string>

namespace testsupport {

class FileOpens {
 public:
  explicit FileOpens(const std::string& folder);
  ~FileOpens();
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // Every folder is watched (false: the kernel refused a watch).
  bool Watching() const { return watching_; }
  // How many times each file was opened since the last call (or the start),
  // by its path under the folder; folders' own opens are left out.
  std::map<std::string, int> Take();

 private:
  int fd_ = -1;
  bool watching_ = false;
  std::map<int, std::string> folders_;
};

}  // namespace testsupport
