#pragma once
// The slave's side of the frame protocol on any byte transport: feed it the
// bytes the master sent (Feed), it writes answers through Write. It checks
// the sum and drops bad frames, answers only its own instruments, can echo
// every received byte, skips the idle wake byte 0x00 and the IrDA bytes 0x10
// and 0x5A between frames, applies injected faults per request, and logs
// every frame both ways.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/InstrumentModel.h"

namespace sim {

// One fault, applied to the next `times` requests (of `code`, or of any code
// when code is -1) addressed to an instrument of the line, after `after`
// such requests have passed untouched (a stall at a chosen step).
struct Fault {
  enum Kind {
    kDrop,        // no answer at all
    kBadSum,      // answer with its sum off by one
    kSplit,       // answer written one byte at a time, delayMs between bytes
    kGarbage,     // `bytes` written before the answer
    kTruncate,    // only the first `keep` bytes of the answer
    kOverLong,    // a data answer whose length byte is `lengthByte` (with that many data bytes)
    kDelay,       // answer after delayMs
    kExtraBytes,  // `bytes` written after the answer
    kNoise,       // after the answer, line noise for delayMs (a byte a millisecond)
    kLate,        // no answer until the next request comes (the master's resend):
                  // then this answer and that one's go out in one write
    kOrder,       // a stall that puts the echoes and answers of the request, its
                  // copy and the request after in the order `order` gives (see Order)
    kShortData,   // a data answer of only its first `keep` data bytes, in a frame with a
                  // good sum (0: a valid frame with no data)
    kLateBy,      // the answer goes out delayMs after the request came (see LateBy)
    kLengthByte,  // the data answer's length byte says `lengthByte`; its data stay, its sum holds
    kLengthByteOnTheWay,  // the same with the sum as sent (see LengthByteOnTheWay)
    kTwice,       // the answer, and the same answer again delayMs later (see Twice)
    kOtherFirst,  // a good answer to another command before the answer (see OtherAnswerFirst)
  };
  Kind kind = kDrop;
  int times = 1;
  int code = -1;
  int delayMs = 0;
  int keep = 0;
  int lengthByte = 253;
  int after = 0;
  // With AfterSteps: the steps that pass untouched, and those seen.
  std::shared_ptr<StepCounter> steps;
  int stepsSeen = 0;
  bool thenGood = false;
  // kLateBy: the lateness of the second, third... request the fault applies
  // to, each after its own copy (see ThenLateBy); the first is delayMs.
  std::vector<int> lateness;
  // Requests the fault has applied to so far (the one it applies to now,
  // in the copy TakeFault hands out).
  int applied = 0;
  // kOtherFirst: the command whose answer goes out first (its parameters
  // in `bytes`).
  int otherCode = -1;
  Bytes bytes;
  Bytes params;  // empty: any parameters
  // kDrop with a successor: when the fault first applies, the instrument at
  // `successorIndex` gives its place on the line to `successor` (an optical
  // head or a cable moved on, a call that lands elsewhere while the line was
  // silent), so the dropped request's copies are answered by the other one.
  std::shared_ptr<InstrumentModel> successor;
  size_t successorIndex = 0;
  // kOrder: for each frame from the stalled one on (the request, its copy, the
  // frame after), the pieces that go out, in one write, once it has come in.
  // A piece is 2 * frame + 0 for a frame's echo, + 1 for its answer.
  std::vector<std::vector<int>> order;

  static Fault Drop(int times = 1) { return Make(kDrop, times); }
  static Fault BadSum(int times = 1) { return Make(kBadSum, times); }
  static Fault Split(int delayMs) { Fault f = Make(kSplit, 1); f.delayMs = delayMs; return f; }
  static Fault Garbage(Bytes lead) { Fault f = Make(kGarbage, 1); f.bytes = std::move(lead); return f; }
  static Fault Truncate(int keep) { Fault f = Make(kTruncate, 1); f.keep = keep; return f; }
  // The data answer with its first `keep` data bytes only, a frame of its
  // own with a good sum; `delayMs` after the request came (an answer of
  // another length on its way when the master stops).
  static Fault ShortData(int keep, int delayMs = 0) {
    Fault f = Make(kShortData, 1);
    f.keep = keep;
    f.delayMs = delayMs;
    return f;
  }
  static Fault OverLong(int lengthByte = 253) { Fault f = Make(kOverLong, 1); f.lengthByte = lengthByte; return f; }
  static Fault Delay(int delayMs) { Fault f = Make(kDelay, 1); f.delayMs = delayMs; return f; }
  // A slow line or a busy instrument: the answer goes out `ms` after its
  // request came in, on the slave's clock (see SetClock), while the line
  // goes on taking requests; an answer due meanwhile waits behind it, so
  // the answers keep the order of their requests. With Times(2) a request
  // and its resend are both answered late, each as late after its own copy.
  static Fault LateBy(int ms) { Fault f = Make(kLateBy, 1); f.delayMs = ms; return f; }
  // The next request it applies to (the resend, with ForCode and the
  // request's parameters) is answered `ms` after it came: a first copy
  // answered just past the time-out, the resend's answer two or three
  // time-outs behind it, LateBy(1050).ThenLateBy(2500). Counts towards
  // Times.
  Fault& ThenLateBy(int ms) {
    lateness.push_back(ms);
    times = std::max(times, int(lateness.size()) + 1);
    return *this;
  }
  // An instrument that answers twice: the answer, and the same frame again
  // `ms` later on the slave's clock (as LateBy: after the next request has
  // left, and ahead of that request's answer, which waits behind it).
  static Fault Twice(int ms = 50) { Fault f = Make(kTwice, 1); f.delayMs = ms; return f; }
  // A good frame the instrument makes for another command (`code` with
  // `params`: its identification, its archive counters) goes out right
  // before the answer, in one write: a frame the request must not take.
  // With `aheadMs` above 0 it goes out when the request came and the answer
  // `aheadMs` later on the slave's clock (a late identification 30-50 ms
  // before the answer).
  static Fault OtherAnswerFirst(int code, Bytes params = {}, int aheadMs = 0) {
    Fault f = Make(kOtherFirst, 1);
    f.otherCode = code;
    f.bytes = std::move(params);
    f.delayMs = aheadMs;
    return f;
  }
  // The answer as it is but for its length byte, which says `n` (an
  // instrument that fills it in wrong); the sum is made over it.
  static Fault LengthByte(int n) { Fault f = Make(kLengthByte, 1); f.lengthByte = n; return f; }
  // The data answer's length byte changed on the way to `n` (a bit flipped):
  // the sum stays as the instrument made it, so it no longer holds. With
  // `keep` above 0 only the first `keep` bytes come (2: cut after its
  // header); with `thenGood` the answer as it should be follows it.
  static Fault LengthByteOnTheWay(int n, int keep = 0, bool thenGood = false) {
    Fault f = Make(kLengthByteOnTheWay, 1);
    f.lengthByte = n;
    f.keep = keep;
    f.thenGood = thenGood;
    return f;
  }
  static Fault Extra(Bytes tail) { Fault f = Make(kExtraBytes, 1); f.bytes = std::move(tail); return f; }
  // A late answer that crosses the resend: it arrives after the master's
  // time-out whatever the machine's speed, with the resend's answer right
  // behind it, as a late answer on a wire does.
  static Fault Late() { return Make(kLate, 1); }
  // What a stalled instrument and an echoing line give, in any order: the
  // steps of `script` are split by '|', the first runs when the stalled
  // request comes in, the second when the next frame (the master's copy)
  // does, the third when the frame after that does; each names the pieces
  // then written together: e1 a1 (the request's echo and answer), e2 a2 (the
  // copy's), e3 a3 (the next request's). "e1 | a1 e2 a2" is a corrector that
  // echoes the request, stalls past the time-out, answers it and only then
  // takes in the copy; "e1 | e2 a2 | a1 e3 a3" one whose late answer comes
  // after the copy has been answered and the next request has come. A piece
  // named nowhere never goes out (a lost echo or answer); an echo goes out
  // only on a line that echoes (SetEcho). While such a fault waits or runs,
  // the echo of a frame goes out once the frame is whole, not byte by byte.
  static Fault Order(const std::string& script);
  // The noise never holds the master address 0xF0, so it never starts a frame.
  static Fault Noise(int ms) { Fault f = Make(kNoise, 1); f.delayMs = ms; return f; }
  // The line goes silent for `times` requests (after `After`), and from the
  // first of them on `next` answers in the place of the `index`th instrument:
  // "the line went quiet and came back with another instrument on it". With
  // the same instrument's model it is a silence alone.
  static Fault SilenceThen(std::shared_ptr<InstrumentModel> next, int times = 1, size_t index = 0) {
    Fault f = Make(kDrop, times);
    f.successor = std::move(next);
    f.successorIndex = index;
    return f;
  }
  // Restricts the fault to requests with this command code.
  Fault& ForCode(int c) { code = c; return *this; }
  // Restricts it further to requests whose parameters begin with these
  // bytes (one adapter entry's 0x81, one address's read).
  Fault& ForParams(Bytes prefix) { params = std::move(prefix); return *this; }
  Fault& Times(int n) { times = n; return *this; }
  // Lets the first `n` requests it would apply to pass untouched.
  Fault& After(int n) { after = n; return *this; }
  // The same, counting steps (StepCounter): a request asked again passes
  // as its step did, so a loaded machine's resend or a recheck's question
  // does not move the fault to an earlier step.
  Fault& AfterSteps(int n) {
    after = n;
    steps = std::make_shared<StepCounter>();
    return *this;
  }

 private:
  static Fault Make(Kind k, int t) { Fault f; f.kind = k; f.times = t; return f; }
};

struct LogEntry {
  enum Direction {
    kFromMaster,  // a request frame with a good sum
    kToMaster,    // an answer as written (whole, also when split)
    kBadFrame,    // a frame with a wrong sum, dropped
    kOtherAddress,// a good frame for another address, ignored
    kNoise,       // bytes skipped between frames (wake bytes, stale partial frames)
  };
  Direction direction;
  Bytes bytes;
  uint32_t tick;  // platform::GetTickCount() when logged
  uint64_t us;    // a steady clock in microseconds, for measuring line timing
  int64_t ms = 0; // the slave's clock (the test's, where it drives the slave)
};

class FrameSlave {
 public:
  using Writer = std::function<void(const uint8_t* data, size_t count)>;

  explicit FrameSlave(Writer write);
  ~FrameSlave();

  // Instruments on the line (several may share one line, each on its address).
  void AddModel(std::shared_ptr<InstrumentModel> model);
  std::shared_ptr<InstrumentModel> Model(size_t index = 0) const;
  // Another instrument in the place of the `index`th, on the same line and
  // port (a cable moved to another corrector while the port stays open).
  void ReplaceModel(size_t index, std::shared_ptr<InstrumentModel> model);

  // Echo every received byte back at once (wired lines and IrDA adapters).
  void SetEcho(bool on);
  bool Echo() const;
  // A partial frame older than this (real milliseconds) is dropped as noise.
  void SetFrameGap(int ms);

  void InjectFault(const Fault& fault);
  void ClearFaults();
  // The answer a kLate fault holds goes out now, alone, later than any
  // time-out (after the master stopped asking, say). False when none is
  // held. Call it on the transport's thread (PtyDevice::SendLate does).
  bool SendLate();

  // The clock LateBy answers go by. Unset: the machine's steady clock, and
  // answers that fall due go out from Idle. Set (a test that drives its
  // timers' clock): its time is what ReachTime said last, and they go out
  // from ReachTime, on the caller's thread while the line is quiet.
  void DriveClock(int64_t now);
  void ReachTime(int64_t now);
  // The instrument's turnaround: every answer goes out this long after its
  // request came in (drawn anew for each from [lo, hi] ms, seeded), on the
  // slave's clock, and never before the answers asked earlier (the
  // instrument answers in the order asked). A duplicate (Twice) goes its
  // delay behind the answer it repeats; a LateBy answer keeps its own
  // lateness. 0 (the default): answers go out at once.
  void SetTurnaround(int lo, int hi, uint32_t seed = 1);
  // A line that goes wrong at random (seeded): each request of `code` (-1:
  // any) that no injected fault takes is, with these chances in percent,
  // lost, answered late (0.5-4 x `timeOutMs`), answered twice (the
  // duplicate 20-200 ms behind), answered after a good frame of
  // `otherCode`, or answered after line noise; or answered twice with the
  // next such request's answer late (0.3-3 x `timeOutMs`, `twiceThenLate`)
  // or lost (`twiceThenLost`): the duplicate can then be taken for that
  // request's answer.
  struct RandomLine {
    uint32_t seed = 1;
    int code = -1;
    int lost = 0, late = 0, twice = 0, other = 0, noise = 0;
    int twiceThenLate = 0, twiceThenLost = 0;
    int timeOutMs = 800;
    int otherCode = 0x0F;
  };
  void SetRandomLine(const RandomLine& line);
  // The faults the random line put on requests so far, by kind.
  std::map<Fault::Kind, int> RandomFaults() const;
  // When the first answer held back is due (on the slave's clock); -1: none.
  int64_t NextDue() const;

  // Called by the transport.
  void Feed(const uint8_t* data, size_t count);
  // Drops a stale partial frame; call when the line has been quiet.
  void Idle();
  // Wakes a delayed answer so the transport can stop.
  void Abort();

  std::vector<LogEntry> Log() const;
  std::vector<Bytes> Frames(LogEntry::Direction direction) const;
  // The master's frames with as many as `resends` copies left out, each one
  // that directly follows its own request: one request is outstanding at a
  // time, so a link that asks again after a time-out or a bad answer sends
  // its copy next. A test passes the repetitions the link reported, so a
  // stalled answer on a loaded machine does not count as a step of its own,
  // while with no repetition every frame stays.
  std::vector<Bytes> RequestsOnce(int resends) const;
  void ClearLog();
  // Waits (real time) until `count` entries of `direction` are logged.
  bool WaitFor(LogEntry::Direction direction, size_t count, int timeoutMs) const;
  size_t Count(LogEntry::Direction direction) const;
  // An answer was written after the master's last request (false before
  // any request).
  bool LastRequestAnswered() const;

 private:
  void Parse();
  // `echo`: the frame's echo is still due (an echoing line while an Order
  // fault waits or runs).
  void Dispatch(const Bytes& frame, bool echo = false);
  // The Order fault's step for the `index`th frame since the stall.
  void OrderStep(size_t index, const Bytes& echo, const Bytes& answer);
  // An Order fault waits or runs (mutex_ held).
  bool Ordered() const;
  void Send(const Bytes& answer, const Fault* fault);
  // Answers written together, each logged as an answer of its own.
  void SendTogether(const std::vector<Bytes>& answers);
  bool Pause(int ms);
  void Noise(const Bytes& answer, int ms);
  bool TakeFault(const Bytes& frame, Fault& out);
  bool IsOwnAddress(uint8_t destination, uint8_t code) const;
  void AddLog(LogEntry::Direction direction, const Bytes& bytes);

  Writer write_;
  std::vector<std::shared_ptr<InstrumentModel>> models_;
  bool echo_ = false;
  int frameGapMs_ = 100;
  Bytes in_;
  uint32_t lastByteTick_ = 0;
  std::deque<Fault> faults_;
  Bytes lateAnswer_;  // held by a kLate fault until the next request
  // Answers held back by kLateBy faults, and those behind them, in order.
  struct Due {
    int64_t at;
    Bytes answer;
  };
  std::deque<Due> due_;
  RandomLine random_;
  bool randomOn_ = false;
  uint32_t randomState_ = 1;
  std::map<Fault::Kind, int> randomFaults_;
  // The fault the random line keeps for the next request (after a
  // twiceThenLate draw).
  bool randomNextDue_ = false;
  Fault randomNext_;
  uint32_t Draw(uint32_t range);
  // A fault the random line puts on this request (mutex_ held).
  bool RandomFault(uint8_t code, Fault& out);
  int turnaroundLo_ = 0, turnaroundHi_ = 0;
  uint32_t turnaroundState_ = 1;
  // The next answer's turnaround (mutex_ held).
  int NextTurnaround();
  bool drivenClock_ = false;
  int64_t drivenNow_ = 0;
  // The slave's clock (mutex_ held).
  int64_t NowMs() const;
  // Writes the answers due by now, in order (mutex_ not held).
  void SendDue();
  // Holds `answer` until `at` (mutex_ held).
  void Enqueue(int64_t at, Bytes answer);
  // A running kOrder fault: its steps, the frames seen since the stall, the
  // pieces known so far and those written.
  struct OrderRun {
    bool active = false;
    std::vector<std::vector<int>> steps;
    size_t frames = 0;
    Bytes pieces[6];
    bool known[6] = {};
    bool written[6] = {};
  };
  OrderRun order_;
  std::vector<LogEntry> log_;
  bool aborted_ = false;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
};

}  // namespace sim
