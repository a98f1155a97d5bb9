/*
 * Counts file opens through inotify: the constructor puts a watch on the folder and each folder
 * below it, and Take drains the waiting events into counts by path. The map from watch descriptor
 * to folder joins the two, as an event carries only the descriptor and a bare name.
 */
#include "support/FileOpens.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

FileOpens::FileOpens(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0) return;
  watching_ = true;
  auto watch = [this](const std::string& path) {
    const int wd = inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
    if (wd < 0) watching_ = false;
    else folders_[wd] = path;
  };
  watch(folder);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_directory()) watch(entry.path().string());
}

FileOpens::~FileOpens() {
  if (fd_ >= 0) ::close(fd_);
}

std::map<std::string, int> FileOpens::Take() {
  std::map<std::string, int> count;
  alignas(inotify_event) char buffer[64 * 1024];
  // The descriptor is non-blocking, so read fails once the queue is empty and ends the loop.
  for (ssize_t n; fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      if ((e->mask & IN_OPEN) && !(e->mask & IN_ISDIR) && e->len > 0) ++count[folders_[e->wd] + "/" + e->name];
      // Records vary in length: len counts the name with its null padding.
      p += sizeof(inotify_event) + e->len;
    }
  return count;
}

}  // namespace testsupport
