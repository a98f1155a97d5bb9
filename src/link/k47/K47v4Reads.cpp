#include "link/k47/K47v4Reads.h"

#include <cstring>

#include "link/protocol/StatusText.h"

using k47v4::LogKind;

TK47v4Reads::TK47v4Reads(TZerEdeQZ& protocol, QWidget* const& statusControl,
                         uint32_t dayErrRecords)
    : protocol_(protocol),
      statusControl_(statusControl),
      blockRead_({[this](uint16_t a, uint8_t n) {
                    AskingPiece([this, a, n] { protocol_.ReadRAM(a, n); });
                  },
                  [this](uint32_t a, uint8_t n) {
                    AskingPiece([this, a, n] { protocol_.ReadFlashLarge(a, n); });
                  },
                  [this](const std::string& t) { ShowProgress(t); },
                  [this](std::function<void()> end) { protocol_.HandOn(run_, std::move(end), CutOff()); }}),
      ringRead_({[this](uint32_t a, uint8_t n) {
                   AskingRecord([this, a, n] { protocol_.ReadFlashLarge(a, n); });
                 },
                 [this](const std::string& t) { ShowProgress(t); }, kRecordsHeld,
                 [this](std::function<void()> end) { protocol_.HandOn(run_, std::move(end), CutOff()); }}),
      dayErrRecords_(dayErrRecords),
      hour_(new STEMPHoureInFlash_K47v4xx[kHourRecords]()),
      day_(new STEMPDayInFlash_K47v4xx[kDayRecords]()),
      dayErr_(new STEMPDayERRORSInFlash_K47v4xx[dayErrRecords]()),
      alarm_(new SFormatError_K47v4xx[kAlarmRecords]()),
      edit_(new SFormatEdit_K47v4xx[kEditRecords]()) {}

TK47v4Reads::~TK47v4Reads() = default;

void TK47v4Reads::ShowProgress(const std::string& text) { devlink::ShowStatusText(statusControl_, text); }

void TK47v4Reads::memory_copy_adv(void* destination, const void* source, uint16_t length) {
  if (length) std::memmove(destination, source, length);
}

uint64_t TK47v4Reads::Begin(TReceiveExecuted step, uint64_t run) {
  step_ = protocol_.InstallStep(run, std::move(step), [this, started = ++starts_] {
    // Cut off under it (the exchange stopped, the port closed, another
    // transfer asking while its end waited): the read where it stood takes
    // nothing more. Not a later read's.
    if (started != starts_) return;
    step_ = 0;
    send_ = nullptr;
    blockRead_.Stop();
    ringRead_.Stop();
  });
  return step_;
}

void TK47v4Reads::End() { End(step_); }

void TK47v4Reads::End(uint64_t step) {
  if (step == step_) step_ = 0;
  protocol_.PutBackStep(step);
}

void TK47v4Reads::Stop() {
  // A request still out is never asked again, also a single answer's (the
  // adapter's module information), which no block or ring read holds.
  const bool out = bool(send_);
  send_ = nullptr;
  if (!out && !blockRead_.Active() && !ringRead_.Active()) return;
  blockRead_.Stop();
  ringRead_.Stop();
  End();
}

void TK47v4Reads::ReadBlock(k47v4::PiecePlan plan, void* block, size_t size,
                            std::function<void()> fire, Order order, TReceiveExecuted step) {
  run_ = protocol_.NewRewindRun();
  const uint64_t installed = Begin(step ? std::move(step) : AnswerStep(this, &TK47v4Reads::ReceiveBlockPiece), run_);
  blockRead_.Start(std::move(plan), static_cast<uint8_t*>(block), size,
                   [this, fire = std::move(fire), order, installed] {
                     if (order == Order::RestoreThenFire) End(installed);
                     if (fire) fire();
                     if (order == Order::FireThenRestore) End(installed);
                   });
}

void TK47v4Reads::ReceiveBlockPiece(int16_t Length, char* Buffer) {
  if (!blockRead_.Active() || !Own(Length, Buffer, blockRead_.PieceLength())) return;
  blockRead_.Answer(Length, reinterpret_cast<const uint8_t*>(Buffer));
}

void TK47v4Reads::ReceiveArrayLog(int16_t Length, char* Buffer) {
  if (!ringRead_.Active() || !Own(Length, Buffer, ringRead_.RecordSize())) return;
  ringRead_.Answer(Length, reinterpret_cast<const uint8_t*>(Buffer));
}

void TK47v4Reads::AskingPiece(std::function<void()> send) {
  const size_t piece = blockRead_.PieceCounter();
  const uint64_t run = run_;
  Asking([this, run, piece, send = std::move(send)] {
    protocol_.SetRewindPoint(run, [this, piece] {
      if (!blockRead_.BackTo(piece)) CannotGoBack();
    });
    send();
  });
}

void TK47v4Reads::AskingRecord(std::function<void()> send) {
  const k47v4::TK47v4RingRead::Mark mark = ringRead_.Here();
  const uint64_t run = run_;
  // A record after one that holds data is never that record's bytes: a
  // frame of them is its duplicate, never taken for this record.
  const bool differs = ringRead_.NextDiffers();
  Asking([this, run, mark, differs, send = std::move(send)] {
    protocol_.SetRewindPoint(run, [this, mark] {
      if (!ringRead_.BackTo(mark)) CannotGoBack();
    });
    if (differs) protocol_.ExpectAnswerAnew();
    send();
  });
}

void TK47v4Reads::CannotGoBack() {
  // The read cannot go back to where it stood (a record from there on was
  // handed on already, or it no longer runs): it fails as at a time-out
  // rather than end shifted.
  Stop();
  protocol_.BreakTransmit();
  FireEvent(protocol_.OnTimeOut, static_cast<void*>(&protocol_));
}

std::function<void()> TK47v4Reads::CutOff() {
  return [this, run = run_, fail = protocol_.FailsAsAtATimeOut()] {
    // A read of these transfers started since has the block and ring
    // reads, and its owner moved on.
    if (run != run_) return;
    // Stopped where it stood, the line and the handlers left to the
    // exchange going on; the owner hears it failed as at a time-out.
    send_ = nullptr;
    blockRead_.Stop();
    ringRead_.Stop();
    fail();
  };
}

void TK47v4Reads::Asking(std::function<void()> send) {
  send_ = std::move(send);
  const std::function<void()> now = send_;
  now();
}

bool TK47v4Reads::Own(int16_t length, const char* data, size_t asked) {
  if (protocol_.Stopped()) {
    // The exchange was stopped under the transfer (the link's own stop, not
    // this object's): nothing of the answer is taken, and nothing goes out
    // on it, neither the request again nor the next piece (a send would
    // undo the stop).
    Stop();
    return false;
  }
  if (length > 0 && size_t(length) == asked && data) {
    ++answersTaken_;
    // Answered: nothing is out until the next request.
    send_ = nullptr;
    return true;
  }
  if (!send_) return false;
  const int32_t count = protocol_.GetRepetitionCounter() + 1;
  protocol_.SetRepetitionCounter(count);
  // What answers the request asked again waits until the instrument is
  // known, as after the protocol's own repetitions.
  if (TLineWatch* watch = protocol_.LineWatch()) watch->Repeated();
  const std::function<void()> send = send_;
  send();
  // Last: the caller may stop the exchange on the count (its stop also
  // stops the send just armed).
  FireEvent(protocol_.OnRepetition, count);
  return false;
}

uint32_t TK47v4Reads::Capacity(LogKind kind) const {
  switch (kind) {
    case LogKind::Hour: return kHourRecords;
    case LogKind::Day:
    case LogKind::Month: return kDayRecords;
    case LogKind::DayErr: return dayErrRecords_;
    case LogKind::Error: return kAlarmRecords;
    case LogKind::Edit: return kEditRecords;
  }
  return 0;
}

uint8_t* TK47v4Reads::Buffer(LogKind kind) const {
  switch (kind) {
    case LogKind::Hour: return reinterpret_cast<uint8_t*>(hour_.get());
    case LogKind::Day:
    case LogKind::Month: return reinterpret_cast<uint8_t*>(day_.get());
    case LogKind::DayErr: return reinterpret_cast<uint8_t*>(dayErr_.get());
    case LogKind::Error: return reinterpret_cast<uint8_t*>(alarm_.get());
    case LogKind::Edit: return reinterpret_cast<uint8_t*>(edit_.get());
  }
  return nullptr;
}

STEMPHoureInFlash_K47v4xx* TK47v4Reads::HourBuffer() const { return hour_.get(); }
STEMPDayInFlash_K47v4xx* TK47v4Reads::DayBuffer() const { return day_.get(); }
STEMPDayERRORSInFlash_K47v4xx* TK47v4Reads::DayErrBuffer() const { return dayErr_.get(); }
SFormatError_K47v4xx* TK47v4Reads::AlarmBuffer() const { return alarm_.get(); }
SFormatEdit_K47v4xx* TK47v4Reads::EditBuffer() const { return edit_.get(); }

void TK47v4Reads::StartLog(LogKind kind, const SLOGinFlash_K47v4xx& pointers, uint32_t base,
                           unsigned module, unsigned last, int count, TReceiveExecuted step,
                           k47v4::TK47v4RingRead::RecordEvent perRecord,
                           k47v4::TK47v4RingRead::DoneEvent done) {
  // The block has two alarm and two edit rings; any other module would read
  // past them.
  if (k47v4::PerModule(kind) && module > 1) return;
  run_ = protocol_.NewRewindRun();
  const uint64_t installed = Begin(step ? std::move(step) : AnswerStep(this, &TK47v4Reads::ReceiveArrayLog), run_);
  if (k47v4::PerModule(kind)) logModule_ = module;
  const k47v4::LogRing ring = k47v4::RingOf(pointers, kind, module);
  ringRead_.Start(k47v4::PlanRingRead(ring.counter, last, count, ring.size, Capacity(kind)),
                  base + ring.address, k47v4::RecordSize(kind), k47v4::ProgressLabel(kind),
                  Buffer(kind), std::move(perRecord),
                  [this, done = std::move(done), installed](int n, const uint8_t* first) {
                    done(n, first);
                    End(installed);
                  });
}
