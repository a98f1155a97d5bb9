#pragma once
// A stream whose bytes lie in fixed-size pages of private shared memory,
// so a long recorded report stays off the heap and growing never copies.
// Byte n lies in page n / PageSize at offset n mod PageSize.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Stream.h"
#include "printsvc/LuSharedMem.h"

namespace printsvc {

// The pages in stream order; deleting a page frees it.
class TLuPageList {
 public:
  int Count() const { return static_cast<int>(pages_.size()); }
  TLuSharedMem* Get(int i) const { return pages_.at(i).get(); }
  void Add(TLuSharedMem* page) { pages_.emplace_back(page); }
  void Delete(int i) { pages_.erase(pages_.begin() + i); }
  void Clear() { pages_.clear(); }

 private:
  std::vector<std::unique_ptr<TLuSharedMem>> pages_;
};

class TLuSwapStream : public platform::TStream {
 public:
  TLuSwapStream() = default;
  ~TLuSwapStream() override = default;

  // One new page of PageSize bytes, not yet in the list.
  virtual TLuSharedMem* NewPage();

  // Adds or frees pages to cover the new size; a page that cannot be made
  // raises platform::EStreamError and leaves the stream as it was.
  void SetSize(int32_t newSize) override;
  int32_t Read(void* buffer, int32_t count) override;
  // Grows the stream as needed; when a page cannot be made nothing is
  // written and 0 is returned.
  int32_t Write(const void* buffer, int32_t count) override;
  // Origin 0 from the start, 1 from the position, 2 back from the end;
  // the result is clamped to 0..Size.
  int32_t Seek(int32_t offset, int origin) override;

  // Copies the whole source in at the position; this whole stream out.
  void LoadFromStream(platform::TStream& source);
  void SaveToStream(platform::TStream& target);

  int32_t Size = 0;
  int32_t PositionValue = 0;
  TLuPageList Pages;
  int32_t PageSize = 1024000;

 private:
  void Copy(void* buffer, int32_t count, bool toPages);
};

}  // namespace printsvc
