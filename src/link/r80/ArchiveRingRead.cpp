#include "link/r80/ArchiveRingRead.h"

#include <algorithm>

namespace {

uint32_t ChunkFor(uint32_t records, uint32_t outWidth) {
  return uint32_t(std::min<uint64_t>(kRingChunkBytes, uint64_t(records) * outWidth));
}

}  // namespace

bool StartRingRead(RingReadState& st, const RingShape& shape, uint32_t base, uint32_t counter,
                   uint32_t last, uint32_t count) {
  st = RingReadState{};
  st.ArchiveBase = base;
  if (shape.capacity == 0 || shape.stride == 0 || shape.outWidth == 0) return false;
  const uint64_t cap = shape.capacity;
  const uint64_t stride = shape.stride;
  const uint64_t ringBytes = cap * stride;

  if (last > counter) last = counter;
  const bool wrapped = counter - last >= cap;
  uint64_t offset;
  if (!wrapped) {
    offset = (last % cap) * stride;
  } else {
    offset = (counter % cap) * stride;
    if (shape.skipOldestWhenLastZero && last == 0) offset += stride;
  }
  uint64_t wanted = count != 0 ? count : counter - last;
  if (offset >= ringBytes) {
    // The skipped slot was the ring's last: the oldest kept record is at the
    // ring's start, and the read still leaves that one slot out.
    offset -= ringBytes;
    wanted = std::min<uint64_t>(wanted, cap - 1);
  }
  if (wanted * stride + offset > ringBytes) {
    const uint64_t first = (ringBytes - offset) / stride;
    st.SecondRun = uint32_t(std::min<uint64_t>(cap - first, counter % cap));
    st.FirstRun = uint32_t(first);
  } else {
    st.SecondRun = 0;
    st.FirstRun = uint32_t(wanted);
  }
  st.RingOffset = uint32_t(offset);
  st.ChunkSize = ChunkFor(st.FirstRun, shape.outWidth);
  return st.ChunkSize != 0;
}

RingStep AdvanceRingRead(RingReadState& st, const RingShape& shape, uint32_t length,
                         uint32_t arrayRoom) {
  RingStep step;
  if (shape.outWidth == 0) {
    step.done = true;
    return step;
  }
  uint32_t& run = st.FirstRun != 0 ? st.FirstRun : st.SecondRun;
  if (arrayRoom == 0) {
    step.done = true;
    return step;
  }
  if (length != st.ChunkSize) {
    // Not the chunk: its answer is the bytes asked. Another length is
    // another request's answer (the archive counters, an identification, a
    // late chunk of another size) or a cut one; taken, it would put foreign
    // bytes in the records' places. The chunk is still to be read, from
    // where it stood.
    step.again = true;
    return step;
  }
  uint32_t n = st.ChunkSize / shape.outWidth;
  n = std::min({n, run, arrayRoom});
  run -= n;
  st.RecordsReceived += n;
  step.records = n;
  if (arrayRoom == n && (st.FirstRun != 0 || st.SecondRun != 0)) {
    // A full destination cannot keep more: the read ends with what it has.
    step.done = true;
    return step;
  }
  if (st.FirstRun != 0) {
    // The ring offset moves by the records taken (n x stride), not by the
    // answer's length: where the stride and the delivered width differ (a
    // 6-byte Long record kept in a wider slot) or an answer is cut, moving
    // by the length would shift every later request off its slot.
    st.RingOffset += n * shape.stride;
    st.ChunkSize = ChunkFor(st.FirstRun, shape.outWidth);
    step.progress = st.FirstRun;
  } else {
    st.RingOffset = 0;
    if (st.SecondRun != 0) {
      step.progress = st.SecondRun;
      st.FirstRun = st.SecondRun;
      st.SecondRun = 0;
      st.ChunkSize = ChunkFor(st.FirstRun, shape.outWidth);
    } else {
      step.done = true;
    }
  }
  return step;
}
