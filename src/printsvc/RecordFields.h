#pragma once
// The fields of a draw object's record (DrawElements.h), read and written
// in one place: a record is put together in memory and written in one
// piece, and read from a page's records in memory, field after field,
// without a call through a stream per field.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Stream.h"
#include "printsvc/RecordedTexts.h"

namespace printsvc {

// 32-bit little-endian integers in a stream.
void WriteInt32(platform::TStream& stream, int32_t value);
int32_t ReadInt32(platform::TStream& stream);

// Reads a record's fields: from bytes in memory (the replay takes a page's
// records in one read, then each field from here without a call through a
// stream) or from a stream's position. A field cut short raises
// platform::EStreamError, as a stream's ReadBuffer does.
class TRecordReader {
 public:
  // `texts`: the recorder's notes on the text records of these bytes, in
  // their order (PageCreate's replay); none elsewhere.
  TRecordReader(const uint8_t* data, size_t size, TPageTexts* texts = nullptr)
      : at_(data), end_(data + size), texts_(texts) {}
  explicit TRecordReader(platform::TStream& stream) : stream_(&stream) {}

  int32_t Int32() {
    if (stream_) return StreamInt32();
    if (end_ - at_ < 4) throw platform::EStreamError("Stream read error");
    const int32_t v = static_cast<int32_t>(at_[0] | at_[1] << 8 | at_[2] << 16 | static_cast<uint32_t>(at_[3]) << 24);
    at_ += 4;
    return v;
  }
  // A length, then that many bytes, never more than are left; valid until
  // the next call.
  std::string_view Bytes();
  // Such cp1251 bytes into a UTF-8 text (left alone where it holds them
  // already: a page names the same font in every text).
  void Cp1251(std::string& utf8);
  // The entry the recorder noted for the next text record, when its bytes
  // are these; none otherwise.
  const TRecordedText* RecordedText(std::string_view bytes) { return texts_ ? texts_->Next(bytes) : nullptr; }

 private:
  int32_t StreamInt32();
  const uint8_t* at_ = nullptr;
  const uint8_t* end_ = nullptr;
  TPageTexts* texts_ = nullptr;
  platform::TStream* stream_ = nullptr;
  std::string scratch_;
};

// Puts a record together in memory, to be written in one piece.
class TRecordWriter {
 public:
  void Clear() {
    size_ = 0;
    textAt_ = kNone;
  }
  void Int32(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    char* p = Room(4);
    p[0] = static_cast<char>(v);
    p[1] = static_cast<char>(v >> 8);
    p[2] = static_cast<char>(v >> 16);
    p[3] = static_cast<char>(v >> 24);
  }
  // A UTF-8 text as its length and its cp1251 bytes.
  void Cp1251(std::string_view utf8);
  // The same for a text object's text, which the recorder notes.
  void Text(std::string_view utf8);
  std::string_view Bytes() const { return std::string_view(buffer_.data(), size_); }
  // The cp1251 bytes of the text written by Text; none without one.
  bool HasText() const { return textAt_ != kNone; }
  std::string_view TextBytes() const;

 private:
  static constexpr size_t kNone = ~size_t(0);
  // n more bytes at the end of the record, to be written.
  char* Room(size_t n) {
    if (size_ + n > buffer_.size()) buffer_.resize(std::max(buffer_.size() * 2, size_ + n + 64));
    char* p = buffer_.data() + size_;
    size_ += n;
    return p;
  }
  std::vector<char> buffer_;  // a record's bytes, reused from record to record
  size_t size_ = 0;
  size_t textAt_ = kNone;
  size_t textLength_ = 0;
};

}  // namespace printsvc
