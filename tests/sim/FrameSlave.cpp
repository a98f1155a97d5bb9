/*
 * Plays the instruments' end of a serial line. Feed gathers bytes, cuts them into frames and
 * passes each to Dispatch, which asks the addressed model for a reply and sends it through the
 * writer, whole or bent by a fault. Answers that must wait go to the due_ queue, which SendDue
 * empties when Idle or ReachTime calls it. The queue, faults, log and clock are guarded by mutex_,
 * which is not recursive, so it is released before the writer or another locking method is called.
 */
#include "sim/FrameSlave.h"

#include <algorithm>
#include <chrono>

#include "platform/Clock.h"

namespace sim {

namespace {
// Values dropped as line noise at the front of the input, unless a model accepts that byte as its
// address.
bool IsWakeByte(uint8_t b) { return b == 0x00 || b == 0x10 || b == 0x5A; }
}  // namespace

// Reads a script of steps parted by '|', one step for each frame that comes in. Pieces are
// numbered 2 * (n - 1), plus 1 for an answer, so "e1|e2a1" becomes {0} and {2, 1}: echo 1 at the
// first frame, then echo 2 and answer 1 at the second. Other characters are skipped. OrderStep
// uses the same numbering.
Fault Fault::Order(const std::string& script) {
  Fault f = Make(kOrder, 1);
  f.order.emplace_back();
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '|') {
      f.order.emplace_back();
    } else if ((c == 'e' || c == 'a') && i + 1 < script.size() && script[i + 1] >= '1' && script[i + 1] <= '3') {
      f.order.back().push_back(2 * (script[i + 1] - '1') + (c == 'a' ? 1 : 0));
      ++i;
    }
  }
  return f;
}

FrameSlave::FrameSlave(Writer write) : write_(std::move(write)) {}

// Wakes a Pause that is still waiting but joins no thread; the owner must have stopped its callers
// by then.
FrameSlave::~FrameSlave() { Abort(); }

// Order matters: when several models accept an address, the first one added answers.
void FrameSlave::AddModel(std::shared_ptr<InstrumentModel> model) {
  std::lock_guard<std::mutex> lock(mutex_);
  models_.push_back(std::move(model));
}

std::shared_ptr<InstrumentModel> FrameSlave::Model(size_t index) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return index < models_.size() ? models_[index] : nullptr;
}

// A request already being answered finishes on the old model, because Dispatch holds its own
// shared pointer. An index out of range changes nothing.
void FrameSlave::ReplaceModel(size_t index, std::shared_ptr<InstrumentModel> model) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (index < models_.size()) models_[index] = std::move(model);
}

void FrameSlave::SetEcho(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  echo_ = on;
}

bool FrameSlave::Echo() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return echo_;
}

void FrameSlave::SetFrameGap(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  frameGapMs_ = ms;
}

// Faults are tried in the order they were added; one with no uses left to give is not stored.
void FrameSlave::InjectFault(const Fault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fault.times > 0) faults_.push_back(fault);
}

// Ends a running Order fault as well. An answer held back, the due_ queue and the random line stay
// as they are.
void FrameSlave::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
  order_ = OrderRun{};
}

bool FrameSlave::SendLate() {
  Bytes late;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping under the lock lets the held answer go out once, either here or with the next
    // request in Dispatch.
    late.swap(lateAnswer_);
  }
  if (late.empty()) return false;
  Send(late, nullptr);
  return true;
}

// No method here sets aborted_ back, so every later Pause also returns false at once.
void FrameSlave::Abort() {
  std::lock_guard<std::mutex> lock(mutex_);
  aborted_ = true;
  changed_.notify_all();
}

// Reads models_ without locking; the caller holds mutex_.
bool FrameSlave::IsOwnAddress(uint8_t destination, uint8_t code) const {
  for (const auto& m : models_)
    if (m->Accepts(destination, code)) return true;
  return false;
}

void FrameSlave::AddLog(LogEntry::Direction direction, const Bytes& bytes) {
  // mutex_ held by the caller
  const uint64_t us = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count());
  // The last stamp follows the driven clock when there is one; the other two are real time. The
  // notification below is what WaitFor wakes on.
  log_.push_back({direction, bytes, platform::GetTickCount(), us, NowMs()});
  changed_.notify_all();
}

// True also while an Order fault still waits behind others, since the echo must already be held
// back for the frame that starts it.
bool FrameSlave::Ordered() const {
  if (order_.active) return true;
  return std::any_of(faults_.begin(), faults_.end(), [](const Fault& f) { return f.kind == Fault::kOrder; });
}

// Bytes may come in any portions: an unfinished frame stays in in_ for the next call. A frame is
// address, length n, code, n - 1 parameter bytes, source and a two-byte sum.
void FrameSlave::Feed(const uint8_t* data, size_t count) {
  if (count == 0) return;
  std::vector<Bytes> frames;
  // In order (an Order fault waits or runs): what came in, piece by piece,
  // each frame marked, so that each frame's echo goes out when its step says.
  std::vector<std::pair<Bytes, bool>> pieces;
  bool echo;
  bool ordered;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    echo = echo_;
    ordered = Ordered();
    const uint32_t now = platform::GetTickCount();
    // A partial frame followed by too long a silence is given up, so that it does not swallow the
    // start of the next one. The unsigned difference stays right when the tick count wraps.
    if (!in_.empty() && static_cast<int>(now - lastByteTick_) > frameGapMs_) {
      AddLog(LogEntry::kNoise, in_);
      in_.clear();
    }
    lastByteTick_ = now;
    in_.insert(in_.end(), data, data + count);
    // Cut complete frames off the front.
    while (!in_.empty()) {
      const uint8_t first = in_[0];
      // The code is the third byte; until it has come, 0 is asked with instead.
      if (IsWakeByte(first) && !IsOwnAddress(first, in_.size() > 2 ? in_[2] : 0)) {
        AddLog(LogEntry::kNoise, Bytes{first});
        pieces.emplace_back(Bytes{first}, false);
        in_.erase(in_.begin());
        continue;
      }
      if (in_.size() < 2) break;
      const size_t n = in_[1];
      // A length of 0 leaves no room for a code, so one byte is dropped and the search starts
      // again at the next.
      if (n == 0) {
        AddLog(LogEntry::kNoise, Bytes{first});
        pieces.emplace_back(Bytes{first}, false);
        in_.erase(in_.begin());
        continue;
      }
      // The length counts the code and the parameters; address, length byte, source and sum add
      // five. The shortest frame, n = 1, has six bytes.
      const size_t total = n + 5;
      if (in_.size() < total) break;
      Bytes frame(in_.begin(), in_.begin() + static_cast<long>(total));
      in_.erase(in_.begin(), in_.begin() + static_cast<long>(total));
      const uint16_t sum = FrameSum(frame.data(), total - 2);
      // The sum travels low byte first: 0x0123 arrives as 23 01.
      const uint16_t carried = static_cast<uint16_t>(frame[total - 2] | (frame[total - 1] << 8));
      // A frame with a wrong sum is dropped whole and gets no answer; cutting goes on behind it.
      if (sum != carried) {
        AddLog(LogEntry::kBadFrame, frame);
        pieces.emplace_back(frame, false);
        continue;
      }
      pieces.emplace_back(frame, true);
      frames.push_back(std::move(frame));
    }
  }
  if (!ordered) {
    // The echo repeats the input as it came, unfinished frames included, and goes out before the
    // answers.
    if (echo) write_(data, count);
    for (const auto& frame : frames) Dispatch(frame);
    return;
  }
  for (const auto& [bytes, isFrame] : pieces) {
    // Dispatch gets the echo flag here because the echo of a frame may belong to a later step;
    // bytes outside a frame are echoed in their place.
    if (isFrame) Dispatch(bytes, echo);
    else if (echo) write_(bytes.data(), bytes.size());
  }
}

// Meant to be called while nothing comes in: it drops a stale partial frame and sends what is due.
// On a driven clock the sending is left to ReachTime.
void FrameSlave::Idle() {
  bool ownClock;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!in_.empty() && static_cast<int>(platform::GetTickCount() - lastByteTick_) > frameGapMs_) {
      AddLog(LogEntry::kNoise, in_);
      in_.clear();
    }
    ownClock = !drivenClock_;
  }
  if (ownClock) SendDue();
}

// Reads the clock fields without locking, so the caller holds mutex_.
int64_t FrameSlave::NowMs() const {
  if (drivenClock_) return drivenNow_;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sets the time without sending anything; ReachTime sets it and then sends what has become due.
void FrameSlave::DriveClock(int64_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  drivenClock_ = true;
  drivenNow_ = now;
}

void FrameSlave::ReachTime(int64_t now) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    drivenClock_ = true;
    drivenNow_ = now;
  }
  SendDue();
}

void FrameSlave::SetRandomLine(const RandomLine& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  random_ = line;
  randomOn_ = true;
  // A seed of 0 would hold the xorshift in Draw at 0 for good, so 1 takes its place.
  randomState_ = line.seed ? line.seed : 1;
  randomFaults_.clear();
  randomNextDue_ = false;
}

std::map<Fault::Kind, int> FrameSlave::RandomFaults() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return randomFaults_;
}

// Gives 0 to range - 1, and the same seed gives the same run of faults. The state moves on even
// for a range of 0.
uint32_t FrameSlave::Draw(uint32_t range) {
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  return range ? randomState_ % range : 0;
}

bool FrameSlave::RandomFault(uint8_t code, Fault& out) {
  if (!randomOn_ || (random_.code != -1 && random_.code != code)) return false;
  const RandomLine& r = random_;
  // The second half of a twice-then-late or twice-then-lost pair falls on the next matching
  // request, without a new roll.
  if (randomNextDue_) {
    randomNextDue_ = false;
    out = randomNext_;
    out.applied = 1;
    ++randomFaults_[out.kind];
    return true;
  }
  // One roll of 0 to 99 is walked through the shares in percent. With twiceThenLate 5,
  // twiceThenLost 5 and lost 10, a roll of 12 goes to 7, to 2 and then to -8, so the answer is
  // lost. A roll that outlasts all shares means no fault.
  int roll = int(Draw(100));
  if ((roll -= r.twiceThenLate) < 0) {
    // The copy comes 20 to 200 ms after the first, and the next answer 30 to 300 percent of the
    // time-out late.
    out = Fault::Twice(20 + int(Draw(181)));
    randomNext_ = Fault::LateBy(int(r.timeOutMs * (30 + int(Draw(271))) / 100));
    randomNextDue_ = true;
  } else if ((roll -= r.twiceThenLost) < 0) {
    out = Fault::Twice(20 + int(Draw(181)));
    randomNext_ = Fault::Drop();
    randomNextDue_ = true;
  } else if ((roll -= r.lost) < 0) {
    out = Fault::Drop();
  } else if ((roll -= r.late) < 0) {
    out = Fault::LateBy(int(r.timeOutMs * (50 + int(Draw(351))) / 100));
  } else if ((roll -= r.twice) < 0) {
    out = Fault::Twice(20 + int(Draw(181)));
  } else if ((roll -= r.other) < 0) {
    out = Fault::OtherAnswerFirst(r.otherCode);
  } else if ((roll -= r.noise) < 0) {
    // 1 to 12 bytes, with 0xF0 replaced just as Noise does.
    Bytes noise(1 + Draw(12));
    for (uint8_t& b : noise) {
      b = uint8_t(Draw(256));
      if (b == 0xF0) b = 0x0F;
    }
    out = Fault::Garbage(noise);
  } else {
    return false;
  }
  out.applied = 1;
  ++randomFaults_[out.kind];
  return true;
}

void FrameSlave::SetTurnaround(int lo, int hi, uint32_t seed) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Negative times become 0 and an upper bound below the lower one is raised to it: 50 and 20 give
  // a constant 50.
  turnaroundLo_ = std::max(0, lo);
  turnaroundHi_ = std::max(turnaroundLo_, hi);
  turnaroundState_ = seed ? seed : 1;
}

int FrameSlave::NextTurnaround() {
  if (turnaroundHi_ <= turnaroundLo_) return turnaroundLo_;
  turnaroundState_ = turnaroundState_ * 1664525u + 1013904223u;
  // Both ends can come up: 10 and 14 give a remainder of 0 to 4. The low eight bits are shifted
  // out because they repeat quickly in a generator of this kind.
  return turnaroundLo_ + int((turnaroundState_ >> 8) % uint32_t(turnaroundHi_ - turnaroundLo_ + 1));
}

int64_t FrameSlave::NextDue() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The time of the next held answer, for a caller that steps the clock, or -1 when none waits.
  return due_.empty() ? -1 : due_.front().at;
}

void FrameSlave::Enqueue(int64_t at, Bytes answer) {
  // Behind an answer held longer, an answer waits its turn.
  if (!due_.empty()) at = std::max(at, due_.back().at);
  due_.push_back({at, std::move(answer)});
}

void FrameSlave::SendDue() {
  std::vector<Bytes> out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t now = NowMs();
    while (!due_.empty() && due_.front().at <= now) {
      out.push_back(std::move(due_.front().answer));
      due_.pop_front();
    }
  }
  // Sent after the lock is released, because Send takes mutex_ itself.
  for (const Bytes& answer : out) Send(answer, nullptr);
}

// Finds the first fault that fits the request and uses it once; the caller holds mutex_. Faults
// further back do not see a request that an earlier one took.
bool FrameSlave::TakeFault(const Bytes& frame, Fault& out) {
  const uint8_t code = frame[2];
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->code != -1 && it->code != code) continue;
    // The given parameters need only match the beginning of the request's own.
    if (!it->params.empty() &&
        (frame.size() < 3 + it->params.size() || !std::equal(it->params.begin(), it->params.end(), frame.begin() + 3)))
      continue;
    if (it->steps) {
      // Counted until the fault starts; from its step on it applies to
      // every request it is restricted to.
      if (it->stepsSeen <= it->after && it->steps->NewStep(frame)) ++it->stepsSeen;
      if (it->stepsSeen <= it->after) continue;
    } else if (it->after > 0) {
      // Counts matching requests only: with after = 2, two of them pass untouched and the third is
      // hit.
      --it->after;
      continue;
    }
    out = *it;
    ++it->applied;
    // The other instrument takes the line once, at the silence's start.
    if (it->successor) {
      // Dispatch has already chosen its model, so this request still goes to the old one and the
      // successor meets the next.
      if (it->successorIndex < models_.size()) models_[it->successorIndex] = it->successor;
      it->successor.reset();
    }
    // The iterator is invalid after the erase, so the loop must not go on.
    if (--it->times <= 0) faults_.erase(it);
    return true;
  }
  return false;
}

// Takes one whole frame: picks the model and the fault under mutex_, gets the reply under the
// model's own mutex, then sends, queues or bends the answer. Feed has checked the sum and the
// length, so address, code and source can be read without further tests.
void FrameSlave::Dispatch(const Bytes& frame, bool echo) {
  const uint8_t destination = frame[0];
  const uint8_t code = frame[2];
  std::shared_ptr<InstrumentModel> model;
  Fault fault;
  bool faulty = false;
  Bytes late;
  // The frame's place in a running Order fault (0: the stalled request).
  size_t orderIndex = 0;
  bool inOrder = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (order_.active) {
      inOrder = true;
      // Every frame counts as a step, even one for an address no model accepts.
      orderIndex = order_.frames++;
    }
    for (const auto& m : models_)
      if (m->Accepts(destination, code)) { model = m; break; }
    if (!model) {
      AddLog(LogEntry::kOtherAddress, frame);
    } else {
      AddLog(LogEntry::kFromMaster, frame);
      // A late answer held back goes with this request's answer; a fault
      // waits for the request after.
      late.swap(lateAnswer_);
      // The order of the tests matters: in a running order or with a late answer in hand no fault
      // is used up, and the random line is asked only when no injected fault applied.
      faulty = !inOrder && late.empty() && (TakeFault(frame, fault) || RandomFault(code, fault));
      if (faulty && fault.kind == Fault::kOrder) {
        order_ = OrderRun{};
        order_.active = true;
        order_.steps = fault.order;
        // This frame is number 0, so the next one gets 1. Clearing faulty below lets the normal
        // answer be made and handed to OrderStep.
        order_.frames = 1;
        inOrder = true;
        faulty = false;
      }
    }
  }
  if (!model) {
    if (inOrder) OrderStep(orderIndex, echo ? frame : Bytes{}, Bytes{});
    else if (echo) write_(frame.data(), frame.size());
    return;
  }
  if (echo && !inOrder) write_(frame.data(), frame.size());
  Request request;
  request.destination = destination;
  request.code = code;
  request.params.assign(frame.begin() + 3, frame.end() - 3);
  request.source = frame[frame.size() - 3];
  request.frame = frame;

  Reply reply;
  uint8_t address;
  Reply other;
  {
    std::lock_guard<std::recursive_mutex> lock(model->Mutex);
    if (faulty && fault.kind == Fault::kOtherFirst) {
      // Made before the request's own answer, as the instrument would have
      // answered that command first.
      Request ask;
      ask.destination = destination;
      ask.code = uint8_t(fault.otherCode);
      ask.params = fault.bytes;
      ask.source = request.source;
      ask.frame = BuildRequest(destination, ask.code, ask.params, request.source);
      other = model->Answer(ask);
    }
    reply = model->Answer(request);
    // Read after the reply was made, so if the command changed the address, the answer carries the
    // new one.
    address = model->NetAddress;
  }
  Bytes answer;
  switch (reply.kind) {
    // Data is wrapped into a frame; the other kinds go out as the model gave them.
    case Reply::kData: answer = BuildAnswer(request.source, reply.bytes, address); break;
    case Reply::kAck:
    case Reply::kRaw: answer = reply.bytes; break;
    case Reply::kNone: break;
  }
  if (inOrder) {
    OrderStep(orderIndex, echo ? frame : Bytes{}, answer);
    return;
  }
  if (!late.empty()) {
    // The late answer goes out at last, with this request's answer behind it.
    SendTogether(answer.empty() ? std::vector<Bytes>{late} : std::vector<Bytes>{late, answer});
    return;
  }
  // The instrument's own time to answer this request.
  int turnaround = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    turnaround = NextTurnaround();
  }
  if (!answer.empty() && !faulty) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!due_.empty() || turnaround > 0) {
        // An answer held back is still to go, or the instrument takes its
        // time: this one goes after both.
        Enqueue(NowMs() + turnaround, answer);
        answer.clear();
      }
    }
  }
  if (!faulty) {
    if (!answer.empty()) Send(answer, nullptr);
    return;
  }
  switch (fault.kind) {
    case Fault::kDrop:
      return;
    case Fault::kLate: {
      std::lock_guard<std::mutex> lock(mutex_);
      lateAnswer_ = answer;
      return;
    }
    case Fault::kBadSum:
      // Flips the lowest bit of the low sum byte, the last but one. A one-byte answer has no sum
      // and is changed itself.
      if (!answer.empty()) answer[answer.size() >= 2 ? answer.size() - 2 : 0] ^= 0x01;
      break;
    case Fault::kGarbage:
      answer.insert(answer.begin(), fault.bytes.begin(), fault.bytes.end());
      if (turnaround > 0) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          Enqueue(NowMs() + turnaround, answer);
        }
        SendDue();
        return;
      }
      break;
    case Fault::kTruncate:
      answer.resize(std::min<size_t>(answer.size(), static_cast<size_t>(std::max(fault.keep, 0))));
      break;
    case Fault::kOverLong: {
      // The length is kept within one byte, and the filler data replaces whatever the model
      // replied.
      const int n = std::clamp(fault.lengthByte, 0, 255);
      answer = BuildAnswer(request.source, Bytes(static_cast<size_t>(n), 0xAB), address);
      break;
    }
    case Fault::kShortData:
      if (reply.kind == Reply::kData) {
        // The data is cut before the frame is built, so the frame's length fits what is left;
        // kTruncate cuts the finished frame instead.
        const size_t keep = std::min<size_t>(reply.bytes.size(), static_cast<size_t>(std::max(fault.keep, 0)));
        answer = BuildAnswer(request.source, Bytes(reply.bytes.begin(), reply.bytes.begin() + long(keep)), address);
      }
      if (fault.delayMs > 0 && !Pause(fault.delayMs)) return;
      break;
    case Fault::kExtraBytes:
      answer.insert(answer.end(), fault.bytes.begin(), fault.bytes.end());
      break;
    case Fault::kDelay:
      if (!Pause(fault.delayMs)) return;
      break;
    case Fault::kLengthByte:
      if (reply.kind == Reply::kData && answer.size() >= 5) {
        answer[1] = uint8_t(fault.lengthByte);
        // The sum is made again over all but its own two bytes, so the length byte is the only
        // thing wrong with the frame.
        uint16_t sum = 0;
        for (size_t i = 0; i + 2 < answer.size(); ++i) sum = uint16_t(sum + answer[i]);
        answer[answer.size() - 2] = uint8_t(sum & 0xFF);
        answer[answer.size() - 1] = uint8_t(sum >> 8);
      }
      break;
    case Fault::kLengthByteOnTheWay:
      if (reply.kind == Reply::kData && answer.size() >= 5) {
        const Bytes good = answer;
        answer[1] = uint8_t(fault.lengthByte);
        // Here the old sum stays, as for a byte damaged on the line, and the frame may also be cut
        // short. With thenGood the undamaged answer follows directly.
        if (fault.keep > 0) answer.resize(std::min<size_t>(answer.size(), size_t(fault.keep)));
        if (fault.thenGood) answer.insert(answer.end(), good.begin(), good.end());
      }
      break;
    case Fault::kLateBy: {
      if (answer.empty()) return;
      const int copy = fault.applied - 1;
      const int ms = copy < 0 || fault.lateness.empty()
                         ? fault.delayMs
                         : fault.lateness[std::min<size_t>(size_t(copy), fault.lateness.size() - 1)];
      {
        std::lock_guard<std::mutex> lock(mutex_);
        Enqueue(NowMs() + ms, answer);
      }
      SendDue();
      return;
    }
    case Fault::kTwice: {
      if (answer.empty()) return;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both go by the queue: an answer held back goes first.
        Enqueue(NowMs() + turnaround, answer);
        // With a turnaround of 30 and a delay of 50 the copies are due 30 and 80 ms from now.
        Enqueue(NowMs() + turnaround + fault.delayMs, answer);
      }
      SendDue();
      return;
    }
    case Fault::kOtherFirst: {
      Bytes first;
      switch (other.kind) {
        case Reply::kData: first = BuildAnswer(request.source, other.bytes, address); break;
        case Reply::kAck:
        case Reply::kRaw: first = other.bytes; break;
        case Reply::kNone: break;
      }
      if (fault.delayMs > 0) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          // With a delay the other command's answer is due at once and the request's own follows;
          // the turnaround is not added here.
          if (!first.empty()) Enqueue(NowMs(), first);
          if (!answer.empty()) Enqueue(NowMs() + fault.delayMs, answer);
        }
        SendDue();
        return;
      }
      std::vector<Bytes> both;
      if (!first.empty()) both.push_back(first);
      if (!answer.empty()) both.push_back(answer);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!due_.empty() || turnaround > 0) {
          // Both get the same time, and the queue keeps them in the order they were put in.
          for (Bytes& b : both) Enqueue(NowMs() + turnaround, std::move(b));
          both.clear();
        }
      }
      if (!both.empty()) SendTogether(both);
      return;
    }
    // Nothing to do at this point: kSplit is carried out in Send and kNoise just below, while
    // kOrder was turned into an ordered run earlier.
    case Fault::kSplit:
    case Fault::kNoise:
    case Fault::kOrder:
      break;
  }
  if (fault.kind == Fault::kNoise) {
    Noise(answer, fault.delayMs);
    return;
  }
  if (!answer.empty()) Send(answer, &fault);
}

// Stores the echo and answer of frame number index, then writes the pieces its step names. A piece
// named before its frame has come is skipped and not remembered, so a later step has to name it
// again.
void FrameSlave::OrderStep(size_t index, const Bytes& echo, const Bytes& answer) {
  Bytes out;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 3) {
      order_.pieces[2 * index] = echo;
      order_.pieces[2 * index + 1] = answer;
      order_.known[2 * index] = order_.known[2 * index + 1] = true;
    }
    if (index < order_.steps.size()) {
      for (int piece : order_.steps[index]) {
        if (piece < 0 || piece >= 6 || !order_.known[piece] || order_.written[piece]) continue;
        // Marked so that a piece named twice goes out once.
        order_.written[piece] = true;
        const Bytes& b = order_.pieces[piece];
        if (b.empty()) continue;
        // Odd numbers are answers; echoes are not logged as sent.
        if (piece % 2 == 1) AddLog(LogEntry::kToMaster, b);
        out.insert(out.end(), b.begin(), b.end());
      }
    }
    // The last step ends the run, and later frames are answered in the normal way again.
    if (index + 1 >= order_.steps.size()) order_.active = false;
  }
  if (!out.empty()) write_(out.data(), out.size());
}

// The answer, then line noise for `ms`: a byte a millisecond on average. The
// answer and the first noise go out in one write, so no gap opens between
// them; after that each write carries every byte due by then, so a late
// wake-up of this thread sends more bytes at once, never leaves the line
// short of them, and the noise always lasts its full time.
void FrameSlave::Noise(const Bytes& answer, int ms) {
  using Clock = std::chrono::steady_clock;
  if (!answer.empty()) {
    std::lock_guard<std::mutex> lock(mutex_);
    AddLog(LogEntry::kToMaster, answer);
  }
  const auto start = Clock::now();
  // A fixed start value makes the noise the same on every call.
  uint32_t state = 0x2545F491u;
  Bytes burst = answer;
  int64_t written = 0;
  for (;;) {
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // The extra one makes a byte due at time 0, to go out with the answer; 20 ms of noise come to
    // 21 bytes. If 3 are written and the thread wakes at 7 ms, 8 are due and 5 go at once.
    const int64_t due = std::min<int64_t>(elapsed, ms) + 1;
    for (; written < due; ++written) {
      state = state * 1664525u + 1013904223u;
      uint8_t b = static_cast<uint8_t>(state >> 24);
      if (b == 0xF0) b = 0x0F;
      burst.push_back(b);
    }
    write_(burst.data(), burst.size());
    burst.clear();
    if (elapsed >= ms || !Pause(1)) break;
  }
}

// True when the whole time has passed, false once Abort was called. Notifications from AddLog do
// not shorten it. Call it without holding mutex_, which it locks itself.
bool FrameSlave::Pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return aborted_; });
  return !aborted_;
}

void FrameSlave::Send(const Bytes& answer, const Fault* fault) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Logged before it is written, so whoever reacts to the bytes finds the entry there. A split
    // answer is logged whole even if Abort cuts it off.
    AddLog(LogEntry::kToMaster, answer);
  }
  if (fault && fault->kind == Fault::kSplit) {
    for (size_t i = 0; i < answer.size(); ++i) {
      // Pauses lie between bytes only: 8 bytes take 7 pauses.
      if (i > 0 && !Pause(fault->delayMs)) return;
      write_(&answer[i], 1);
    }
    return;
  }
  write_(answer.data(), answer.size());
}

// Each answer gets its own log entry, but one write carries them all, so no gap opens between
// them.
void FrameSlave::SendTogether(const std::vector<Bytes>& answers) {
  Bytes all;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Bytes& a : answers) {
      AddLog(LogEntry::kToMaster, a);
      all.insert(all.end(), a.begin(), a.end());
    }
  }
  write_(all.data(), all.size());
}

std::vector<LogEntry> FrameSlave::Log() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

std::vector<Bytes> FrameSlave::Frames(LogEntry::Direction direction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Bytes> out;
  for (const auto& e : log_)
    if (e.direction == direction) out.push_back(e.bytes);
  return out;
}

std::vector<Bytes> FrameSlave::RequestsOnce(int resends) const {
  const std::vector<Bytes> frames = Frames(LogEntry::kFromMaster);
  std::vector<Bytes> out;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Compares with the frame directly before it, so only back-to-back repeats are left out, up to
    // the given number: A A A becomes A with 2 resends and A A with 1.
    if (i > 0 && resends > 0 && frames[i] == frames[i - 1]) {
      --resends;
      continue;
    }
    out.push_back(frames[i]);
  }
  return out;
}

void FrameSlave::ClearLog() {
  std::lock_guard<std::mutex> lock(mutex_);
  log_.clear();
}

size_t FrameSlave::Count(LogEntry::Direction direction) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(std::count_if(log_.begin(), log_.end(),
                                           [direction](const LogEntry& e) { return e.direction == direction; }));
}

// Walks back from the newest entry, and the first answer or request met decides; noise, bad frames
// and other addresses are passed over. An empty log gives false.
bool FrameSlave::LastRequestAnswered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto e = log_.rbegin(); e != log_.rend(); ++e) {
    if (e->direction == LogEntry::kToMaster) return true;
    if (e->direction == LogEntry::kFromMaster) return false;
  }
  return false;
}

// The count covers the whole log, not just entries added after the call, so it returns at once if
// enough are there already. False means the time ran out.
bool FrameSlave::WaitFor(LogEntry::Direction direction, size_t count, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return static_cast<size_t>(std::count_if(log_.begin(), log_.end(), [direction](const LogEntry& e) {
             return e.direction == direction;
           })) >= count;
  });
}

}  // namespace sim
