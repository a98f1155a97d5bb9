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

// The pages in stream order; a page deleted goes back to the process's
// pool of pages (LuPagePool.h), which keeps it for the next document or
// frees it.
class TLuPageList {
 public:
  TLuPageList() = default;
  ~TLuPageList() { Clear(); }
  TLuPageList(const TLuPageList&) = delete;
  TLuPageList& operator=(const TLuPageList&) = delete;
  int Count() const { return static_cast<int>(pages_.size()); }
  TLuSharedMem* Get(int i) const { return pages_.at(i).get(); }
  void Add(TLuSharedMem* page) { pages_.emplace_back(page); }
  void Delete(int i);
  void Clear();

 private:
  std::vector<std::unique_ptr<TLuSharedMem>> pages_;
};

class TLuSwapStream : public platform::TStream {
 public:
  TLuSwapStream() = default;
  ~TLuSwapStream() override = default;

  // One page of PageSize bytes, not yet in the list: one a finished
  // document gave back when there is one, otherwise a new zero-filled one.
  virtual TLuSharedMem* NewPage();

  // Adds or frees pages to cover the new size; the bytes a larger size
  // adds read as zero. A page that cannot be made raises
  // platform::EStreamError and leaves the stream as it was.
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
  // Between the position and count bytes on: copied from or to the buffer,
  // or zeroed (a null buffer, toPages).
  void Copy(void* buffer, int32_t count, bool toPages);
  // Adds or frees pages to cover the new size, the bytes left as they are.
  void Resize(int32_t newSize);
};

}  // namespace printsvc
