#pragma once
// The class library's stream: a position and a size over bytes that a
// derived class keeps, with the whole-buffer reads and writes and the copy
// between streams built on its Read, Write and Seek.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

enum TSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// A whole-buffer read or write that moved fewer bytes than asked.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int32_t Read(void* buffer, int32_t count) = 0;
  virtual int32_t Write(const void* buffer, int32_t count) = 0;
  virtual int32_t Seek(int32_t offset, int origin) = 0;
  virtual void SetSize(int32_t newSize) = 0;

  int32_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int32_t pos) { Seek(pos, soFromBeginning); }
  int32_t GetSize();

  // Raise EStreamError when fewer than count bytes moved.
  void ReadBuffer(void* buffer, int32_t count);
  void WriteBuffer(const void* buffer, int32_t count);
  // Copies count bytes from source's position; count 0 copies the whole
  // source from its start. Returns the bytes copied.
  int32_t CopyFrom(TStream& source, int32_t count);
};

// A stream on the heap.
class TMemoryStream : public TStream {
 public:
  int32_t Read(void* buffer, int32_t count) override;
  int32_t Write(const void* buffer, int32_t count) override;
  int32_t Seek(int32_t offset, int origin) override;
  void SetSize(int32_t newSize) override;
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int32_t position_ = 0;
};

}  // namespace platform
