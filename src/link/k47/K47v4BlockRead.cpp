/*
 * Builds lists of piece requests and runs them one at a time through a port, filling a block that
 * the caller owns and must keep alive. Start sends the first request; each Answer stores its
 * bytes, moves piece_ on and sends the next, so an answer is matched to its piece by order alone.
 * After the last answer the end goes through the port's settle, if there is one, before done runs.
 */
#include "link/k47/K47v4BlockRead.h"

#include <algorithm>
#include <cstring>

#include "link/k47/K47v4Records.h"
#include "link/protocol/ModuleInfoRAM.h"

namespace k47v4 {

namespace {

PiecePlan Split(Memory memory, uint32_t address, std::initializer_list<uint16_t> lengths) {
  PiecePlan plan;
  uint16_t target = 0;
  for (uint16_t len : lengths) {
    Piece p;
    p.step = int(plan.size());
    p.memory = memory;
    p.address = address + target;
    p.length = len;
    p.target = target;
    plan.push_back(p);
    target = uint16_t(target + len);
  }
  return plan;
}

}  // namespace

PiecePlan ChunkPlan(Memory memory, uint32_t address, uint32_t size, uint16_t chunk) {
  PiecePlan plan;
  // A zero chunk would never move offset on, so it gives an empty plan, which Start treats as
  // finished at once.
  if (chunk == 0) return plan;
  for (uint32_t offset = 0; offset < size;) {
    const uint16_t len = uint16_t(std::min<uint32_t>(chunk, size - offset));
    Piece p;
    p.step = int(plan.size());
    p.memory = memory;
    p.address = address + offset;
    p.length = len;
    p.target = uint16_t(offset);
    plan.push_back(p);
    offset += len;
  }
  return plan;
}

PiecePlan Info1Plan() { return Split(Memory::Ram, kInfo1RamAddress, {100, 100, 56}); }

PiecePlan Info1ImagePlan(uint32_t base) {
  return Split(Memory::Flash, base + image::Info1, {100, 100, 56});
}

PiecePlan DeviceInfoPlan(uint32_t address) {
  return Split(Memory::Flash, address, {100, 100, 100, 72});
}

void TK47v4BlockRead::Start(PiecePlan plan, uint8_t* block, size_t size, DoneEvent done) {
  plan_ = std::move(plan);
  piece_ = 0;
  block_ = block;
  size_ = size;
  done_ = std::move(done);
  active_ = !plan_.empty();
  if (!active_) {
    // Moved out before the call, so that finish may itself call Start and install a new done_
    // while it is still running.
    DoneEvent finish = std::move(done_);
    if (finish) finish();
    return;
  }
  Request();
}

void TK47v4BlockRead::Request() {
  if (!active_ || piece_ >= plan_.size()) return;
  const Piece& p = plan_[piece_];
  if (!p.progress.empty() && port_.progress) port_.progress(p.progress);
  if (p.memory == Memory::Ram)
    port_.readRam(uint16_t(p.address), uint8_t(p.length));
  else
    port_.readFlash(p.address, uint8_t(p.length));
}

bool TK47v4BlockRead::BackTo(size_t piece) {
  // While settle holds the end back, piece_ equals the plan's size and the read is still active,
  // so even the last piece can be taken again.
  if (!active_ || piece > piece_ || piece >= plan_.size()) return false;
  piece_ = piece;
  Request();
  return true;
}

void TK47v4BlockRead::Answer(int length, const uint8_t* data) {
  if (!active_ || piece_ >= plan_.size()) return;
  const Piece& p = plan_[piece_];
  // The piece's room in the block, never past its end.
  const size_t room = p.target >= size_ ? 0 : std::min<size_t>(p.length, size_ - p.target);
  // A length of 0 or less, or no data, counts as an empty answer: the whole piece is zeroed and
  // the read goes on. A 56-byte piece answered with 50 bytes gets 50 copied and 6 zeroed.
  const size_t n = length <= 0 || !data ? 0 : std::min<size_t>(size_t(length), room);
  if (n) std::memcpy(block_ + p.target, data, n);
  if (room > n) std::memset(block_ + p.target + n, 0, room - n);
  if (p.terminator >= 0 && size_t(p.terminator) < size_) block_[p.terminator] = 0;
  ++piece_;
  if (piece_ < plan_.size()) {
    Request();
    return;
  }
  const auto end = [this] {
    // Gone back meanwhile, or stopped: it ends another time, or never.
    if (!active_ || piece_ < plan_.size()) return;
    active_ = false;
    DoneEvent finish = std::move(done_);
    if (finish) finish();
  };
  if (port_.settle) port_.settle(end);
  else end();
}

}  // namespace k47v4
