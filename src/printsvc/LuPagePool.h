#pragma once
// The swap stream's pages a finished document gave back, kept for the next
// document of the process while one is being recorded. A year of report
// pages fills some sixteen pages of a megabyte: a fresh section faults in
// each of its 4 KB pages anew and zeroes it, which is most of what
// recording a large report waits for apart from the work itself; a report
// recorded again (a new period, another printer) takes the pages its last
// recording gave back. When the last document being recorded is ended, the
// pages it did not take are freed, so nothing stays mapped between reports
// beyond the pages the finished documents themselves hold. A page handed
// out again belongs to one stream only, as a new one does; its bytes are
// whatever the last document left (the stream zeroes what it exposes
// without writing).
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "printsvc/LuSharedMem.h"

namespace printsvc {

class TLuPagePool {
 public:
  // The pages of kPageSize bytes kept at most: enough for the largest
  // report the suite records; any beyond are freed.
  static constexpr int kMaxPages = 24;
  static constexpr uint32_t kPageSize = 1024000;

  static TLuPagePool& Process();

  // A document being recorded, from its start to its end: while one is,
  // the pages given back are kept; when the last one ends, every kept page
  // is freed.
  class TRecording {
   public:
    TRecording();
    ~TRecording();
    TRecording(const TRecording&) = delete;
    TRecording& operator=(const TRecording&) = delete;
  };

  // A kept page, or null when none is kept.
  std::unique_ptr<TLuSharedMem> Take();
  // Keeps a private section of kPageSize bytes while a document is being
  // recorded and there is room; frees any other page.
  void Give(std::unique_ptr<TLuSharedMem> page);
  int Kept() const;
  // Frees every kept page.
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TLuSharedMem>> pages_;
  int recording_ = 0;  // documents being recorded
};

}  // namespace printsvc
