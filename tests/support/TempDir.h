#pragma once
#include <cstddef>
#include <string>

namespace testsupport {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// `count` bytes of no kind of file (a binary's or a picture's): the same
// run of every byte value, NULs, line breaks, "[" and "=" among them, on
// every call.
std::string BinaryGarbage(size_t count = 4096);
// What a writer killed before its rename leaves beside `path`: its
// temporary (made as the writer makes it), holding `bytes`, `ageSeconds`
// old. Returns its path.
std::string KilledWritersTemporary(const std::string& path, const std::string& bytes, long ageSeconds = 0);

}  // namespace testsupport
