#pragma once
// A section of memory mapped into the process: named POSIX shared memory
// that other processes can open by the same name, a private section
// (memfd) for the swap stream's pages, or a view of an open file.
#include <cstdint>
#include <string>

namespace printsvc {

class TLuSharedMem {
 public:
  // fileHandle 0: the section named `name`, made when no process has it
  // (AlreadyExisted tells which); otherwise a view of that open file,
  // grown to `size` when shorter. A section or view that cannot be made
  // leaves the object inactive (Active false, Memory null).
  TLuSharedMem(const std::string& name, uint32_t size, int fileHandle = 0);
  // A zero-filled section no other process can open; the name only labels it.
  static TLuSharedMem* CreatePrivate(const std::string& name, uint32_t size);
  ~TLuSharedMem();
  TLuSharedMem(const TLuSharedMem&) = delete;
  TLuSharedMem& operator=(const TLuSharedMem&) = delete;

  // Whole requests only: 0 when inactive, count <= 0, or fewer than count
  // bytes lie between Position and Size; otherwise count.
  int32_t Read(void* buffer, int32_t count);
  int32_t Write(const void* buffer, int32_t count);

  bool Active = false;
  std::string Name;
  uint32_t Size = 0;
  void* Memory = nullptr;
  int32_t Position = 0;
  int MapHandle = -1;
  bool AlreadyExisted = false;
  bool Private = false;  // made by CreatePrivate

 private:
  TLuSharedMem() = default;
  void MapView();
  std::string shmName_;  // set while this object made a named section: unlinked with it
};

// The POSIX name of a section: "/" and the name with '/' replaced.
std::string SectionName(const std::string& name);

}  // namespace printsvc
