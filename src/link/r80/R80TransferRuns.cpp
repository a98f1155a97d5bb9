#include "link/r80/R80TransferRuns.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstring>

void ShowProgressCount(QWidget* control, uint32_t count) {
  if (control) control->setProperty("text", QString::number(count));
}

namespace {

// The request in flight again (`ask` sends it), as the engine repeats a
// request after a bad sum or a time-out: with Repetition on it counts as a
// repetition and goes out unless the caller stops it from OnRepetition (the
// request is armed first, so a BreakTransmit there keeps it from leaving);
// with Repetition off the request counts as not answered (OnTimeOut) and the
// transfer stays where it stood.
void AskAgain(TZerEdeQZ* engine, const std::function<void()>& ask) {
  if (!engine->Repetition) {
    const TNotifyEvent timeOut = engine->OnTimeOut;
    if (timeOut) timeOut(engine);
    return;
  }
  ask();
  const int32_t counter = engine->GetRepetitionCounter() + 1;
  engine->SetRepetitionCounter(counter);
  // What answers the request asked again waits until the instrument is
  // known, as after the engine's own repetitions.
  if (TLineWatch* watch = engine->LineWatch()) watch->Repeated();
  const TRepetitionEvent repetition = engine->OnRepetition;
  if (repetition) repetition(counter);
}

// What ends a run whose end waits for the line when another transfer takes
// the line (TZerEdeQZ::HandOn): `over` marks the run ended (false: it ended
// or started again meanwhile), and the run fails as at a time-out, through
// the listener the engine had as the run ended (by the time this runs the
// engine's may be the other transfer's). The handler and the line are left
// to the exchange going on.
std::function<void()> CutOff(TZerEdeQZ* engine, std::function<bool()> over) {
  return [over = std::move(over), fail = engine->FailsAsAtATimeOut()] {
    if (over()) fail();
  };
}

}  // namespace

// ---------------------------------------------------------------- block reads

void BlockReadRun::Start(TZerEdeQZ* engine, Memory memory, void* dest, size_t destSize,
                         std::vector<Piece> pieces, Done done, size_t recordSize) {
  engine_ = engine;
  memory_ = memory;
  dest_ = static_cast<uint8_t*>(dest);
  destSize_ = destSize;
  recordSize_ = recordSize == 0 ? 1 : recordSize;
  pieces_ = std::move(pieces);
  next_ = 0;
  received_ = 0;
  done_ = std::move(done);
  run_ = engine_->NewRewindRun();
  standing_ = true;
  step_ = engine_->InstallStep(
      run_, [this](int16_t length, char* data) { Answer(length, data); },
      [this, run = run_] {
        if (run == run_) standing_ = false;
      });
  Ask();
}

void BlockReadRun::Ask() {
  const Piece& p = pieces_[next_];
  // The pieces from this one on are read again, the bytes counted as they
  // stood; each lands where it did.
  engine_->SetRewindPoint(run_, [this, at = next_, received = received_] {
    next_ = at;
    received_ = received;
    Ask();
  });
  if (memory_ == kRam)
    engine_->ReadRAM(uint16_t(p.address), p.count);
  else
    engine_->ReadFlashLarge(p.address, p.count);
}

void BlockReadRun::Answer(int16_t length, const char* data) {
  if (!standing_ || next_ >= pieces_.size()) return;
  const Piece& p = pieces_[next_];
  if (length != int(p.count)) {
    // Not this piece's answer (the engine takes none of another length; one
    // can still come in the place of the line watch's question): the piece
    // is asked again, never stored from another request's bytes.
    AskAgain(engine_, [this] { Ask(); });
    return;
  }
  size_t take = size_t(length);
  take = take / recordSize_ * recordSize_;
  if (p.offset < destSize_) {
    take = std::min(take, (destSize_ - p.offset) / recordSize_ * recordSize_);
    std::memcpy(dest_ + p.offset, data, take);
    received_ += take;
  }
  if (++next_ < pieces_.size()) {
    Ask();
    return;
  }
  // The image goes on once the line lets it: until then the read can still
  // go back to a piece a duplicate was taken for (its handler stays in).
  engine_->HandOn(run_, [this, run = run_] { Finish(run); }, CutOff(engine_, [this, run = run_] {
                    if (run != run_ || next_ < pieces_.size() || !done_) return false;
                    done_ = nullptr;
                    return true;
                  }));
}

void BlockReadRun::Finish(uint64_t run) {
  // Gone back meanwhile (it ends another time), or started again.
  if (!standing_ || run != run_ || next_ < pieces_.size()) return;
  standing_ = false;
  engine_->PutBackStep(step_);
  Done done = std::move(done_);
  if (done) done(received_);
}

// ---------------------------------------------------------------- zero writes

void ZeroWriteRun::Start(TZerEdeQZ* engine, const uint8_t* zeros, std::vector<Write> writes, Done done) {
  engine_ = engine;
  zeros_ = zeros;
  writes_ = std::move(writes);
  next_ = 0;
  done_ = std::move(done);
  standing_ = true;
  step_ = engine_->InstallStep(
      0, [this](int16_t length, char* data) { Answer(length, data); },
      [this, started = ++starts_] {
        if (started == starts_) standing_ = false;
      });
  Send();
}

void ZeroWriteRun::Send() {
  engine_->WriteFlashLarge(writes_[next_].first, writes_[next_].second, zeros_);
}

void ZeroWriteRun::Answer(int16_t length, const char* data) {
  if (!standing_ || next_ >= writes_.size()) return;
  const char ack = length > 0 ? data[0] : 0;
  if (++next_ < writes_.size()) {
    Send();
    return;
  }
  standing_ = false;
  engine_->PutBackStep(step_);
  Done done = std::move(done_);
  if (done) done(ack);
}

// ---------------------------------------------------------------- ring reads

void RingReadRun::Start(TZerEdeQZ* engine, const RingShape& shape, uint32_t base, uint32_t counter,
                        uint32_t last, uint32_t count, void* array, uint32_t arrayRecords, Request request,
                        Done done, QWidget* const* progress) {
  engine_ = engine;
  shape_ = shape;
  array_ = static_cast<uint8_t*>(array);
  arrayRecords_ = arrayRecords;
  request_ = std::move(request);
  done_ = std::move(done);
  progress_ = progress;
  ending_ = false;
  run_ = engine_->NewRewindRun();
  standing_ = false;
  if (!StartRingRead(state_, shape_, base, counter, last, count)) {
    // Nothing to ask: the event, the caller's handler in place.
    Done done = done_;
    if (done) done(0);
    return;
  }
  standing_ = true;
  step_ = engine_->InstallStep(
      run_, [this](int16_t length, char* data) { Answer(length, data); },
      [this, run = run_] {
        if (run == run_) standing_ = false;
      });
  Ask();
}

void RingReadRun::Ask() {
  // The ring is read again from this chunk: its position, the runs left
  // and the records counted as they stood, so each record lands in its own
  // place again.
  engine_->SetRewindPoint(run_, [this, at = state_] {
    state_ = at;
    ending_ = false;
    Ask();
  });
  request_(RingRequestAddress(state_), uint8_t(state_.ChunkSize));
}

void RingReadRun::Answer(int16_t length, const char* data) {
  // Its end waits for the line: nothing is asked meanwhile.
  if (!standing_ || ending_) return;
  const uint32_t at = state_.RecordsReceived;
  const RingStep step = AdvanceRingRead(state_, shape_, length < 0 ? 0 : uint32_t(length),
                                        arrayRecords_ - std::min(at, arrayRecords_));
  if (step.again) {
    AskAgain();
    return;
  }
  std::memcpy(array_ + size_t(at) * shape_.outWidth, data, size_t(step.records) * shape_.outWidth);
  if (step.done) {
    // The records go on once the line lets them (see BlockReadRun).
    ending_ = true;
    engine_->HandOn(
        run_, [this, run = run_] { if (run == run_ && ending_) Finish(); },
        CutOff(engine_, [this, run = run_] {
          // Still ending: it takes nothing more until it starts again.
          if (run != run_ || !ending_ || !done_) return false;
          done_ = nullptr;
          return true;
        }));
    return;
  }
  if (step.progress && progress_) ShowProgressCount(*progress_, step.progress);
  Ask();
}

// The same chunk again, as the engine repeats a request (see ::AskAgain).
void RingReadRun::AskAgain() {
  ::AskAgain(engine_, [this] { Ask(); });
}

void RingReadRun::Finish() {
  if (!standing_) return;
  ending_ = false;
  standing_ = false;
  // The event first, the caller's handler back after it returns (the event
  // may start the next read: its step stands over this one's until then).
  Done done = done_;
  TZerEdeQZ* engine = engine_;
  const uint64_t step = step_;
  if (done) done(int(state_.RecordsReceived));
  engine->PutBackStep(step);
}
