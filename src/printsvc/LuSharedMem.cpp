/*
 * Gets a descriptor in one of three ways and maps it whole, shared, for reading and writing. Each
 * way ends in MapView, which sets Memory; a failure before that clears Active, and the destructor
 * releases whatever had been acquired by then. Read and Write copy at Position and move it on.
 */
#include "printsvc/LuSharedMem.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace printsvc {

std::string SectionName(const std::string& name) {
  std::string s = "/" + name;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i] == '/') s[i] = '_';
  // The 250 include the leading slash, so names alike in their first 249 characters share one
  // section.
  if (s.size() > 250) s.resize(250);
  return s;
}

TLuSharedMem::TLuSharedMem(const std::string& name, uint32_t size, int fileHandle)
    : Active(true), Name(name), Size(size) {
  if (fileHandle != 0) {
    // A view of the caller's file: the section grows the file as needed.
    struct stat st{};
    if (fstat(fileHandle, &st) != 0 ||
        (static_cast<uint64_t>(st.st_size) < size && ftruncate(fileHandle, size) != 0)) {
      Active = false;
      return;
    }
    // The duplicate is this object's own to close; the caller's descriptor stays open.
    MapHandle = dup(fileHandle);
    if (MapHandle < 0) {
      Active = false;
      return;
    }
    MapView();
    return;
  }
  std::string posix = SectionName(name);
  MapHandle = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  if (MapHandle >= 0) {
    shmName_ = posix;
    if (ftruncate(MapHandle, size) != 0) {
      Active = false;
      return;
    }
  } else if (errno == EEXIST) {
    AlreadyExisted = true;
    MapHandle = shm_open(posix.c_str(), O_RDWR, 0600);
    struct stat st{};
    // An existing section is not resized here: touching a mapping beyond the end of a shorter one
    // would fault.
    if (MapHandle < 0 || fstat(MapHandle, &st) != 0 || static_cast<uint64_t>(st.st_size) < size) {
      Active = false;
      return;
    }
  } else {
    Active = false;
    return;
  }
  MapView();
}

TLuSharedMem* TLuSharedMem::CreatePrivate(const std::string& name, uint32_t size) {
  auto* m = new TLuSharedMem();
  m->Active = true;
  m->Name = name;
  m->Size = size;
  m->Private = true;
  m->MapHandle = memfd_create(name.c_str(), MFD_CLOEXEC);
  if (m->MapHandle < 0 || ftruncate(m->MapHandle, size) != 0) {
    m->Active = false;
    return m;
  }
  m->MapView();
  return m;
}

void TLuSharedMem::MapView() {
  // mmap refuses a length of zero, so an empty section takes the same failure path.
  void* p = Size == 0 ? MAP_FAILED
                      : mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, MapHandle, 0);
  if (p == MAP_FAILED) {
    Active = false;
    return;
  }
  Memory = p;
}

TLuSharedMem::~TLuSharedMem() {
  if (Memory) munmap(Memory, Size);
  if (MapHandle >= 0) close(MapHandle);
  // The process that made a named section takes it away with it.
  if (!shmName_.empty()) shm_unlink(shmName_.c_str());
}

int32_t TLuSharedMem::Read(void* buffer, int32_t count) {
  // Summed in 64 bits so it cannot overflow. With Size 100 and Position 90, a count of 10 passes
  // and 11 gives 0.
  if (!Active || !Memory || count <= 0 || Position < 0 ||
      static_cast<int64_t>(Position) + count > static_cast<int64_t>(Size))
    return 0;
  std::memcpy(buffer, static_cast<const char*>(Memory) + Position, count);
  Position += count;
  return count;
}

int32_t TLuSharedMem::Write(const void* buffer, int32_t count) {
  if (!Active || !Memory || count <= 0 || Position < 0 ||
      static_cast<int64_t>(Position) + count > static_cast<int64_t>(Size))
    return 0;
  std::memcpy(static_cast<char*>(Memory) + Position, buffer, count);
  Position += count;
  return count;
}

}  // namespace printsvc
