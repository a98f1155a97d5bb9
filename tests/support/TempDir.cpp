/*
 * Gives tests a private folder, raw file reading and writing, and repeatable content to put there.
 * A leftover temporary is made through the platform's own calls for creating and writing such
 * files, then dated back.
 */
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/FileAside.h"

namespace testsupport {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "suite-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken its own rights to the folder away, so they are given back before
  // removal; errors go into ec because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string BinaryGarbage(size_t count) {
  std::string bytes(count, '\0');
  uint32_t state = 0x2545F491u;
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after few steps.
    b = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string KilledWritersTemporary(const std::string& path, const std::string& bytes, long ageSeconds) {
  std::string tmp;
  const int fd = platform::CreateAside(path, &tmp);
  if (fd < 0) throw std::runtime_error("no temporary beside " + path);
  const bool written = platform::WriteWhole(fd, bytes.data(), bytes.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + tmp);
  // Access and modification time are both set back, to whole seconds.
  const timespec times[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
  ::utimensat(AT_FDCWD, tmp.c_str(), times, 0);
  return tmp;
}

}  // namespace testsupport
