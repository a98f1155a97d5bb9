#pragma once
// Reading a block of the corrector in pieces: the information blocks and the
// current-data block are each a fixed list of requests whose answers land at
// fixed places of the block. The list says where the pieces come from, so
// the same reader serves the corrector read directly and its image in an
// adapter's flash.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace k47v4 {

enum class Memory : uint8_t { Ram, Flash };

struct Piece {
  int step = 0;  // step of the assembly the request belongs to
  Memory memory = Memory::Flash;
  uint32_t address = 0;
  uint16_t length = 0;      // bytes asked
  uint16_t target = 0;      // where the answer goes in the block
  int terminator = -1;      // offset of the 0 byte that ends a text, -1 none
  std::string progress;     // shown before the request; empty = none
};
using PiecePlan = std::vector<Piece>;

// `size` bytes from `address` in pieces of `chunk` bytes, the rest last
// (336 in 64s: five of 64 and one of 16).
PiecePlan ChunkPlan(Memory memory, uint32_t address, uint32_t size, uint16_t chunk);

// The RAM information block: RAM 4608, 256 bytes in pieces of 100, 100, 56.
PiecePlan Info1Plan();
// The same block from an adapter's module image at `base`.
PiecePlan Info1ImagePlan(uint32_t base);
// A device information block at flash `address`: 100, 100, 100, 72.
PiecePlan DeviceInfoPlan(uint32_t address);

class TK47v4BlockRead {
 public:
  struct Port {
    std::function<void(uint16_t address, uint8_t count)> readRam;
    std::function<void(uint32_t address, uint8_t count)> readFlash;
    std::function<void(const std::string& text)> progress;  // may be empty
    // The read's end, run once the line lets it (TZerEdeQZ::HandOn); the
    // read stays where it stood meanwhile, so it can still go back. Empty:
    // at once.
    std::function<void(std::function<void()> end)> settle;
  };
  using DoneEvent = std::function<void()>;

  explicit TK47v4BlockRead(Port port) : port_(std::move(port)) {}

  // Sends the plan's first request; its answers are written into `block`
  // (`size` bytes), and `done` runs after the last one.
  void Start(PiecePlan plan, uint8_t* block, size_t size, DoneEvent done);
  // One answer: what came is copied (at most the piece's length) and the rest
  // of the piece is zeroed, so no stale bytes stay in the block. Answers when
  // no read is in progress are ignored.
  void Answer(int length, const uint8_t* data);
  bool Active() const { return active_; }
  // Ends the read where it stands: `done` never runs.
  void Stop() {
    active_ = false;
    done_ = nullptr;
  }
  // Sends the request of the piece in progress (its progress text first);
  // nothing when no read is in progress.
  void Request();
  // The piece whose answer is expected next, and its length (0: none).
  size_t PieceCounter() const { return piece_; }
  // Back to piece `piece` of the read in progress (its request was answered
  // by another's answer): the pieces from it on are taken again, each to
  // its fixed place, so going back is exact. Its request goes out again.
  // False, and nothing done, when no read is in progress or it has not
  // reached that piece.
  bool BackTo(size_t piece);
  size_t PieceLength() const { return active_ && piece_ < plan_.size() ? plan_[piece_].length : 0; }
  const PiecePlan& Plan() const { return plan_; }
  // The block being filled.
  const uint8_t* Block() const { return block_; }

 private:

  Port port_;
  PiecePlan plan_;
  size_t piece_ = 0;
  bool active_ = false;
  uint8_t* block_ = nullptr;
  size_t size_ = 0;
  DoneEvent done_;
};

}  // namespace k47v4
