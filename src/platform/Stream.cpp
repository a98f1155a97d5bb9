/*
 * Builds the strict reads and writes, the size and the copying of a stream on Read, Write and
 * Seek, and implements those three in memory over a byte vector with a cursor. The strict forms
 * throw on a short transfer, so a copy either moves all its bytes or ends in an exception.
 */
#include "platform/Stream.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Measured by seeking to the end; the position is put back afterwards.
int32_t TStream::GetSize() {
  int32_t pos = Seek(0, soFromCurrent);
  int32_t size = Seek(0, soFromEnd);
  Seek(pos, soFromBeginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, int32_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int32_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EStreamError("Stream write error");
}

int32_t TStream::CopyFrom(TStream& source, int32_t count) {
  // A count of 0 means the whole source from its start; another count copies from the source's
  // current position. 150000 bytes go as 61440, 61440 and 27120.
  if (count == 0) {
    source.SetPosition(0);
    count = source.GetSize();
  }
  int32_t left = count;
  std::vector<uint8_t> chunk(std::min<int32_t>(std::max(count, 1), 61440));
  while (left > 0) {
    int32_t n = std::min<int32_t>(left, static_cast<int32_t>(chunk.size()));
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    left -= n;
  }
  return count;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
  if (count <= 0 || position_ >= static_cast<int32_t>(bytes_.size())) return 0;
  int32_t n = std::min<int32_t>(count, static_cast<int32_t>(bytes_.size()) - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
  if (count <= 0) return 0;
  // Writing past the end grows the vector and fills the gap with zeros: 2 bytes at position 10 of
  // a 4-byte stream make 12, with bytes 4 to 9 zero.
  if (position_ + count > static_cast<int32_t>(bytes_.size())) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

int32_t TMemoryStream::Seek(int32_t offset, int origin) {
  int32_t size = static_cast<int32_t>(bytes_.size());
  if (origin == soFromBeginning) position_ = offset;
  else if (origin == soFromCurrent) position_ += offset;
  else if (origin == soFromEnd) position_ = size + offset;
  // Only the lower bound is enforced; past the end, Read returns 0.
  position_ = std::max<int32_t>(position_, 0);
  return position_;
}

void TMemoryStream::SetSize(int32_t newSize) {
  bytes_.resize(std::max<int32_t>(newSize, 0));
  // Shrinking pulls a position beyond the new end back to it.
  position_ = std::min<int32_t>(position_, static_cast<int32_t>(bytes_.size()));
}

}  // namespace platform
