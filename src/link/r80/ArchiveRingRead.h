#pragma once
// Arithmetic of the meters' archive ring reads, free of any exchange: where
// the next request goes, how many bytes it asks, and how many records each
// answer adds. The protocol classes run the requests; these functions keep
// the counts sound whatever the meter answers.
#include <cstdint>

// The largest ring any meter holds (2618 hourly ring); the record arrays of
// the ring reads have this many places.
constexpr uint32_t kMaxRingRecords = 2160;
// Data bytes asked by one ring request (the request carries a one-byte count).
constexpr uint32_t kRingChunkBytes = 160;

struct RingShape {
  uint32_t capacity = 0;  // records the ring holds
  uint32_t stride = 0;    // bytes one record takes in the ring (offsets count in these)
  uint32_t outWidth = 0;  // bytes of one delivered record
  // Long/DLong V2 reads of the meter skip the oldest slot when the ring has
  // wrapped and the caller holds nothing yet (last == 0).
  bool skipOldestWhenLastZero = false;
};

struct RingReadState {
  uint32_t ChunkSize = 0;        // bytes asked by the request in flight
  uint32_t RecordsReceived = 0;
  uint32_t ArchiveBase = 0;      // flash address of the ring
  uint32_t RingOffset = 0;       // byte offset in the ring of the next request
  uint32_t FirstRun = 0;         // records still to read before the wrap
  uint32_t SecondRun = 0;        // records to read from the ring's start
};

// Plans the read of the records after `last` up to `counter` (or `count`
// records when count is not 0). Returns false when there is nothing to ask
// (ChunkSize 0): the read completes at once with no records.
bool StartRingRead(RingReadState& st, const RingShape& shape, uint32_t base, uint32_t counter,
                   uint32_t last, uint32_t count);

struct RingStep {
  uint32_t records = 0;   // records of this answer to append at RecordsReceived
  uint32_t progress = 0;  // remaining count to show, 0 when none
  bool done = false;      // no further request
  bool again = false;     // nothing taken: the same chunk is to be asked again
};

// Accounts for an answer of `length` data bytes. Only an answer of the
// chunk's length is the chunk: the frames carry no command, so one of
// another length (a valid frame with no data, a cut chunk, another
// request's answer such as the archive counters or an identification)
// changes nothing and sets `again`: the records are still in the meter, so
// the read is not complete; the caller asks the same chunk again as a
// repetition (a meter that keeps answering so ends where the caller stops
// its repetitions). The records taken are clamped to the run in progress
// and to `arrayRoom` places left in the destination array, so an answer can
// never drive the counts below zero or the copy past the array. Otherwise
// the caller copies step.records records, then (when not done) asks
// ChunkSize bytes at RingRequestAddress.
RingStep AdvanceRingRead(RingReadState& st, const RingShape& shape, uint32_t length,
                         uint32_t arrayRoom);

inline uint32_t RingRequestAddress(const RingReadState& st) {
  return st.ArchiveBase + st.RingOffset;
}
