#pragma once
// Reading the corrector's archive rings, one record per request, oldest
// first. The same reader serves the corrector read directly and the copy of
// its rings kept in an adapter's flash: the owner says where the ring lies
// and how requests go out.
#include <cstdint>
#include <functional>
#include <string>

#include "link/k47/K47v4Records.h"

namespace k47v4 {

enum class LogKind { Hour, Day, Month, DayErr, Error, Edit };

uint32_t RecordSize(LogKind kind);
// Progress label shown before the number of records still to read.
const char* ProgressLabel(LogKind kind);
// Alarm and edit logs exist once per measuring module.
constexpr bool PerModule(LogKind kind) { return kind == LogKind::Error || kind == LogKind::Edit; }

// Where one log lies according to a pointer block. Module selects the alarm
// or edit ring (0 or 1) and is ignored for the other logs.
struct LogRing {
  uint32_t counter = 0;  // records ever written
  uint32_t address = 0;  // slot 0
  uint32_t size = 0;     // slots
};
LogRing RingOf(const SLOGinFlash_K47v4xx& block, LogKind kind, unsigned module);

// Which slots a read takes: firstRun slots from startSlot on, then secondRun
// slots from slot 0.
struct RingPlan {
  uint32_t startSlot = 0;
  uint32_t firstRun = 0;
  uint32_t secondRun = 0;
  uint32_t Total() const { return firstRun + secondRun; }
};

// The records after number `last` up to `counter`, oldest first; `count`
// above 0 takes at most that many of them from the oldest on. A ring holds
// only its last `size` records; a size of 0 holds none. At most `capacity`
// records are read: the newest of those selected.
RingPlan PlanRingRead(uint32_t counter, uint32_t last, int count, uint32_t size, uint32_t capacity);

// One ring read in progress. The owner starts it, hands it every answer of
// its requests and learns of each record and of the end through callbacks.
class TK47v4RingRead {
 public:
  struct Port {
    std::function<void(uint32_t address, uint8_t count)> readFlash;
    std::function<void(const std::string& text)> progress;  // may be empty
    // Records taken but not yet handed to the record event: a record goes
    // on once this many later ones have been taken, the rest when the read
    // ends. A record handed on cannot be taken back (its owner stores it),
    // so the read can go back (BackTo) over the records held, exactly.
    uint32_t held = 0;
    // The read's end, run once the line lets it (TZerEdeQZ::HandOn); the
    // read stays where it stood meanwhile, so it can still go back. Empty:
    // at once.
    std::function<void(std::function<void()> end)> settle;
  };
  using RecordEvent = std::function<void(const uint8_t* record)>;
  using DoneEvent = std::function<void(int count, const uint8_t* first)>;

  explicit TK47v4RingRead(Port port) : port_(std::move(port)) {}

  // Reads `plan` from the ring at `ringAddress` into `buffer` (room for the
  // plan's records of `recordSize` bytes). With nothing to read, `done` runs
  // before Start returns.
  void Start(const RingPlan& plan, uint32_t ringAddress, uint32_t recordSize, std::string label,
             uint8_t* buffer, RecordEvent perRecord, DoneEvent done);
  // One answer of the read in progress. Each answer is one record: a longer
  // one is cut to the record, a shorter one padded with zeros. Answers when
  // no read is in progress are ignored.
  void Answer(int length, const uint8_t* data);
  bool Active() const { return active_; }
  // Ends the read where it stands: `done` never runs.
  void Stop() {
    active_ = false;
    done_ = nullptr;
  }

  uint32_t RecordCounter() const { return recordCounter_; }

  // Where the read stands as a request goes out (Here), and going back
  // there (the request's answer was another request's): the records from
  // it on are taken again, and its request goes out again. False, and
  // nothing done, when a record from there on was handed to the record
  // event already (going back would not be exact) or no read is in
  // progress.
  struct Mark {
    uint32_t recordCounter = 0;
    uint32_t ringOffset = 0;
    uint32_t firstRun = 0;
    uint32_t secondRun = 0;
  };
  Mark Here() const { return {recordCounter_, ringOffset_, firstRun_, secondRun_}; }
  bool BackTo(const Mark& mark);
  // The bytes of one record, which each answer holds.
  uint32_t RecordSize() const { return recordSize_; }
  // The record asked next can never be the bytes of the record taken just
  // before it: that one holds data (not every byte one value, as erased or
  // zeroed flash reads), and each record carries its own time stamp. False
  // for the read's first record (the answer before it is another
  // request's), after an erased or zeroed record (they repeat), and for
  // the rest of a read that has taken a record of the bytes of the one
  // before (a log whose records repeat after all: each such record would
  // cost the line a time-out).
  bool NextDiffers() const;

 private:
  void Request();
  // The record holds data: not every byte one value.
  bool HoldsData(const uint8_t* record) const;
  // Hands the records held on to the record event, all but the last
  // `keep` of them.
  void HandOn(uint32_t keep);

  Port port_;
  bool active_ = false;
  uint32_t recordCounter_ = 0;
  // Records handed to the record event so far.
  uint32_t handedOn_ = 0;
  uint32_t ringAddress_ = 0;
  uint32_t ringOffset_ = 0;
  uint32_t firstRun_ = 0;
  uint32_t secondRun_ = 0;
  uint32_t recordSize_ = 0;
  // A record of the bytes of the one before was taken in this read.
  bool repeats_ = false;
  std::string label_;
  uint8_t* buffer_ = nullptr;
  RecordEvent perRecord_;
  DoneEvent done_;
};

}  // namespace k47v4
