/*
 * Spreads a byte stream over equal pages and keeps Size and PositionValue beside them. SetSize and
 * Write get room through Resize, which takes pages from NewPage and gives surplus ones back to the
 * pool; Copy then moves or zeroes bytes across page boundaries. Copy checks nothing against Size,
 * so its callers must bound the range first.
 */
#include "printsvc/LuSwapStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "printsvc/Guid.h"
#include "printsvc/LuPagePool.h"

namespace printsvc {

void TLuPageList::Delete(int i) {
  std::unique_ptr<TLuSharedMem> page = std::move(pages_.at(i));
  pages_.erase(pages_.begin() + i);
  TLuPagePool::Process().Give(std::move(page));
}

void TLuPageList::Clear() {
  while (!pages_.empty()) Delete(Count() - 1);
}

TLuSharedMem* TLuSwapStream::NewPage() {
  // The pool keeps pages of kPageSize only, so a stream with another PageSize gets new sections.
  if (static_cast<uint32_t>(PageSize) == TLuPagePool::kPageSize)
    if (std::unique_ptr<TLuSharedMem> kept = TLuPagePool::Process().Take()) return kept.release();
  return TLuSharedMem::CreatePrivate(GUIDToString(GetGUID()), static_cast<uint32_t>(PageSize));
}

void TLuSwapStream::SetSize(int32_t newSize) {
  newSize = std::max<int32_t>(newSize, 0);
  const int32_t had = Size;
  Resize(newSize);
  if (newSize > had) {
    // What the stream exposes without a write reads as zero, whatever the
    // page held before (a kept page, or bytes cut off earlier).
    const int32_t position = PositionValue;
    // Copy starts at PositionValue, so the position stands at the old end during the zeroing and
    // is then put back.
    PositionValue = had;
    Copy(nullptr, newSize - had, true);
    PositionValue = position;
  }
}

void TLuSwapStream::Resize(int32_t newSize) {
  // Rounds up, in 64 bits. With pages of 1024000, size 0 needs no page, 1024000 one and 1024001
  // two.
  int needed = static_cast<int>((static_cast<int64_t>(newSize) + PageSize - 1) / PageSize);
  int had = Pages.Count();
  while (Pages.Count() < needed) {
    TLuSharedMem* page = NewPage();
    if (!page || !page->Active || !page->Memory) {
      // Size and PositionValue are still untouched, so dropping the pages added since had restores
      // the stream.
      delete page;
      while (Pages.Count() > had) Pages.Delete(Pages.Count() - 1);
      throw platform::EStreamError("Out of memory: a page of the swap stream cannot be made");
    }
    Pages.Add(page);
  }
  while (Pages.Count() > needed) Pages.Delete(Pages.Count() - 1);
  Size = newSize;
  if (PositionValue > Size) PositionValue = Size;
}

void TLuSwapStream::Copy(void* buffer, int32_t count, bool toPages) {
  int page = PositionValue / PageSize;
  int32_t offset = PositionValue % PageSize;
  auto* bytes = static_cast<char*>(buffer);
  int32_t left = count;
  while (left > 0) {
    // From position 1023990 with a count of 30 and the default PageSize, 10 bytes fall on page 0
    // and the other 20 on page 1 from offset 0.
    int32_t chunk = std::min(PageSize - offset, left);
    char* mem = static_cast<char*>(Pages.Get(page)->Memory) + offset;
    if (!toPages) std::memcpy(bytes, mem, chunk);
    else if (bytes) std::memcpy(mem, bytes, chunk);
    else std::memset(mem, 0, chunk);
    if (bytes) bytes += chunk;
    left -= chunk;
    offset = 0;
    ++page;
  }
}

int32_t TLuSwapStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || PositionValue >= Size) return 0;
  int32_t n = std::min(count, Size - PositionValue);
  Copy(buffer, n, false);
  PositionValue += n;
  return n;
}

int32_t TLuSwapStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return count;
  if (count > std::numeric_limits<int32_t>::max() - PositionValue) return 0;
  const int32_t end = PositionValue + count;
  if (end > Size) {
    if (end <= static_cast<int64_t>(Pages.Count()) * PageSize) {
      Size = end;  // within the pages made: the stream only grows
    } else {
      try {
        Resize(end);
      } catch (const platform::EStreamError&) {
        return 0;
      }
    }
  }
  Copy(const_cast<void*>(buffer), count, true);
  PositionValue += count;
  return count;
}

int32_t TLuSwapStream::Seek(int32_t offset, int origin) {
  // From the end the offset counts backwards: with Size 100, 10 gives 90, and -10 gives 110,
  // clamped to 100. An unknown origin leaves the position where it is.
  int64_t pos = PositionValue;
  if (origin == 0) pos = offset;
  else if (origin == 1) pos += offset;
  else if (origin == 2) pos = static_cast<int64_t>(Size) - offset;
  pos = std::clamp<int64_t>(pos, 0, Size);
  PositionValue = static_cast<int32_t>(pos);
  return PositionValue;
}

void TLuSwapStream::LoadFromStream(platform::TStream& source) { CopyFrom(source, 0); }

void TLuSwapStream::SaveToStream(platform::TStream& target) { target.CopyFrom(*this, 0); }

}  // namespace printsvc
