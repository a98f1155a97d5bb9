/*
 * Converts record fields to and from bytes: integers as four bytes, lowest first, and texts as a
 * byte count followed by cp1251. The reader takes them from a stream if it was given one,
 * otherwise from a memory range; the writer appends to one reused buffer.
 */
#include "printsvc/RecordFields.h"

#include <algorithm>

#include "platform/Cp1251.h"

namespace printsvc {

namespace {

bool Ascii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void WriteInt32(platform::TStream& stream, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  stream.WriteBuffer(b, 4);
}

int32_t ReadInt32(platform::TStream& stream) {
  uint8_t b[4] = {0, 0, 0, 0};
  stream.ReadBuffer(b, 4);
  // The top byte is shifted as unsigned, since from 0x80 up it would not fit a signed int.
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

int32_t TRecordReader::StreamInt32() { return ReadInt32(*stream_); }

std::string_view TRecordReader::Bytes() {
  int32_t n = Int32();
  if (n <= 0) return {};
  if (stream_) {
    // Never more than the stream still holds, whatever the length says.
    const int32_t left = stream_->GetSize() - stream_->Position();
    if (n > left) n = left;
    scratch_.resize(static_cast<size_t>(n));
    stream_->ReadBuffer(scratch_.data(), n);
    return scratch_;
  }
  // A length of 100 with 6 bytes left yields those 6; the next Int32 then throws.
  const size_t take = std::min(static_cast<size_t>(n), static_cast<size_t>(end_ - at_));
  const std::string_view bytes(reinterpret_cast<const char*>(at_), take);
  at_ += take;
  return bytes;
}

void TRecordReader::Cp1251(std::string& utf8) {
  const std::string_view bytes = Bytes();
  // Equal bytes mean equal text only in ASCII: D0 90 is one letter in UTF-8 but two in cp1251.
  if (bytes == utf8 && Ascii(bytes)) return;
  platform::FromCp1251Into(bytes, utf8);
}

void TRecordWriter::Cp1251(std::string_view utf8) {
  // Cells are mostly digits and Latin letters: their bytes are the same.
  if (Ascii(utf8)) {
    Int32(static_cast<int32_t>(utf8.size()));
    if (!utf8.empty()) std::memcpy(Room(utf8.size()), utf8.data(), utf8.size());
    return;
  }
  const std::string bytes = platform::ToCp1251(utf8);
  Int32(static_cast<int32_t>(bytes.size()));
  if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
}

void TRecordWriter::Text(std::string_view utf8) {
  // Skips the length field: in a record of 20 bytes, "12.5" puts its length at 20 and its text at
  // 24..27.
  textAt_ = size_ + 4;
  Cp1251(utf8);
  textLength_ = size_ - textAt_;
}

std::string_view TRecordWriter::TextBytes() const { return HasText() ? Bytes().substr(textAt_, textLength_) : std::string_view(); }

}  // namespace printsvc
