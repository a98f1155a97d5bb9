#pragma once
// The reads of a K47 V4 corrector's memory that both K47 V4 protocol
// variants make: the corrector read directly (TZerEdeQZ_K47V4) and its image
// in an adapter's flash (TZerEdeQZ_LK47V4). The variants say where the
// pieces and rings lie; this object runs the chunked transfers on their
// protocol engine: it installs its own answer step (TZerEdeQZ::InstallStep),
// asks piece after piece, fires the variant's typed event and puts the
// caller's handler back. A read cut off before its end has its step taken
// out by the engine, and takes nothing more.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "link/k47/K47v4BlockRead.h"
#include "link/k47/K47v4LogRing.h"
#include "link/k47/K47v4Records.h"
#include "link/protocol/ZerEdeQZ.h"

class QWidget;

// Fires an event when it is assigned; a copy runs, so a handler may replace
// the event it was called through.
template <class Event, class... Args>
void FireEvent(const Event& event, Args&&... args) {
  if (event) {
    const Event handler = event;
    handler(std::forward<Args>(args)...);
  }
}

// An answer step of `owner` (a routine of the OnReceiveExecuted shape) as the
// handler to install.
template <class Owner, class Declarer>
TReceiveExecuted AnswerStep(Owner* owner, void (Declarer::*routine)(int16_t, char*)) {
  return [owner, routine](int16_t Length, char* Buffer) { (owner->*routine)(Length, Buffer); };
}

// A log event: the number of records and a pointer to the first of them.
template <class Record>
using TK47LogEvent = std::function<void(int RecordCounter, Record* First)>;

class TK47v4Reads {
 public:
  // Buffer sizes in records. The day-error buffer differs between the
  // variants; the others are the same.
  static constexpr uint32_t kHourRecords = 4000;
  static constexpr uint32_t kDayRecords = 4000;  // day and month logs
  static constexpr uint32_t kAlarmRecords = 8000;
  static constexpr uint32_t kEditRecords = 1000;
  // Records a log read holds back from its record event (which stores them)
  // until as many later ones are taken, the rest until it ends: a duplicate
  // taken for a record shows within the answers of the answer rule's reach
  // after it, while the request after those is out, and the read goes back
  // to that record without taking back a record stored. A read that stops
  // before its end hands on none of those held: the next read takes them.
  static constexpr uint32_t kRecordsHeld = uint32_t(TAnswerRule::kBehindReach + 1);

  // `statusControl` is the variant's public progress control, read each time
  // a text is shown. Every request of these transfers says its answer's data
  // length through the variant's table (AnswerTable.h): the frames carry no
  // command, so a good frame of another length is another request's answer
  // and the protocol does not take it.
  TK47v4Reads(TZerEdeQZ& protocol, QWidget* const& statusControl, uint32_t dayErrRecords);
  ~TK47v4Reads();
  TK47v4Reads(const TK47v4Reads&) = delete;
  TK47v4Reads& operator=(const TK47v4Reads&) = delete;

  enum class Order { FireThenRestore, RestoreThenFire };

  // Reads `plan` into `block` (`size` bytes), then runs `fire` and puts the
  // caller's handler back, in `order`. `step` is the variant's answer step to
  // install (it hands each answer to ReceiveBlockPiece); empty: that routine
  // itself.
  void ReadBlock(k47v4::PiecePlan plan, void* block, size_t size, std::function<void()> fire,
                 Order order = Order::FireThenRestore, TReceiveExecuted step = {});

  // Reads the records of one log after `last` (at most `count` when above 0)
  // from the ring that `pointers` describes, at `base` + its address. An
  // alarm or edit log of a module other than 0 or 1 is refused: nothing is
  // sent and no event fires. `perRecord` and `done` point at the variant's
  // event members (perRecord may be null); they are looked at when they fire.
  // `step` is the variant's answer step (it hands each answer to
  // ReceiveArrayLog); empty: that routine itself.
  template <class Record>
  void ReadLog(k47v4::LogKind kind, const SLOGinFlash_K47v4xx& pointers, uint32_t base,
               unsigned module, unsigned last, int count, const TK47LogEvent<Record>* perRecord,
               const TK47LogEvent<Record>* done, TReceiveExecuted step = {}) {
    StartLog(kind, pointers, base, module, last, count, std::move(step),
             perRecord ? k47v4::TK47v4RingRead::RecordEvent([perRecord](const uint8_t* r) {
               FireEvent(*perRecord, 1, reinterpret_cast<Record*>(const_cast<uint8_t*>(r)));
             })
                       : k47v4::TK47v4RingRead::RecordEvent(),
             [done](int n, const uint8_t* first) {
               FireEvent(*done, n, reinterpret_cast<Record*>(const_cast<uint8_t*>(first)));
             });
  }

  // Ends the block or log read, or the single answer, in progress where it
  // stands (the exchange was stopped): an answer that still comes, of any
  // length, continues nothing and is asked for no more, no event fires, and
  // the caller's handler is back in place.
  void Stop();
  // Single answers that are not flash or RAM reads (the adapter's module
  // information): install `step` (of rewind run `run`, 0: none) over the
  // caller's handler; End puts the caller's back (the step of the latest
  // Begin, or the one `step` names).
  uint64_t Begin(TReceiveExecuted step, uint64_t run = 0);
  void End();
  void End(uint64_t step);

  // The record buffers of the last reads (the day and month logs share one).
  STEMPHoureInFlash_K47v4xx* HourBuffer() const;
  STEMPDayInFlash_K47v4xx* DayBuffer() const;
  STEMPDayERRORSInFlash_K47v4xx* DayErrBuffer() const;
  SFormatError_K47v4xx* AlarmBuffer() const;
  SFormatEdit_K47v4xx* EditBuffer() const;
  uint32_t Capacity(k47v4::LogKind kind) const;

  // Module of the alarm or edit log read last.
  unsigned LogModule() const { return logModule_; }
  // The block read in progress (its plan and the piece expected next).
  const k47v4::TK47v4BlockRead& BlockRead() const { return blockRead_; }

  // Copies `length` bytes; the answer steps copy with it.
  static void memory_copy_adv(void* destination, const void* source, uint16_t length);

  // The shared bodies of the variants' answer steps: one answer of the block
  // read or of the log read in progress.
  void ReceiveBlockPiece(int16_t Length, char* Buffer);
  void ReceiveArrayLog(int16_t Length, char* Buffer);
  // Sends again the request of the block piece in progress, with its
  // progress text; nothing when no block read is in progress.
  void RequestPiece() { blockRead_.Request(); }

  // Whether an answer is the request's own by its length: every answer of
  // these transfers is bare data, and one of another length than asked (a
  // late answer of an earlier request of another length, a frame the
  // instrument filled in wrong) is no answer of this request. The protocol
  // takes none such (Asking tells it the length); one that still reaches
  // here (the answer of the line watch's question in the request's place)
  // is not taken either: the request is asked again (as Asking sent it: the protocol's
  // frame may be another's by then, a question of the line's watch that held
  // this answer), counted as a repetition (the caller's count still ends a
  // line that never answers right; the watch is told, as after a repetition
  // of the protocol), and false comes back. (A late copy of the same length
  // is the protocol's to tell.) On a link stopped since the request left
  // (BreakTransmit) the transfer ends as Stop ends it: the answer, of any
  // length, is not taken and nothing more is sent.
  bool Own(int16_t length, const char* data, size_t asked);
  // A request of these transfers goes out: `send` sends it, now and when
  // Own asks it again (its answer's length is the protocol's table's).
  void Asking(std::function<void()> send);
  // Answers Own has taken so far: a caller that counts repetitions tells a
  // line that answers, late, from one that is silent.
  uint32_t AnswersTaken() const { return answersTaken_; }

 private:
  // A request of the block or ring read in progress goes out (Asking), with
  // its rewind point (TZerEdeQZ::SetRewindPoint): the line may show later
  // that another request's answer was taken for it, and the read then goes
  // back to where it stood as it sent it (the piece or record it asked)
  // and asks again from there. Each read takes a run of its own as it
  // starts. A ring read goes back only over the records it holds back from
  // its record event (see TK47v4RingRead::Port::held); else it fails as at
  // a time-out. A record's request after a record that holds data says its
  // answer never repeats the one before (TZerEdeQZ::ExpectAnswerAnew, see
  // TK47v4RingRead::NextDiffers): a duplicate before a lost answer is then
  // dropped, never taken for the record, where nothing afterwards could
  // show it.
  void AskingPiece(std::function<void()> send);
  void AskingRecord(std::function<void()> send);
  // The read cannot go back exactly: it ends as the protocol ends an
  // exchange that cannot (Stop, BreakTransmit, OnTimeOut).
  void CannotGoBack();
  // What ends the read whose end waits for the line when another transfer
  // takes the line (TZerEdeQZ::HandOn): it fails as at a time-out, the
  // exchange going on left alone.
  std::function<void()> CutOff();
  void StartLog(k47v4::LogKind kind, const SLOGinFlash_K47v4xx& pointers, uint32_t base,
                unsigned module, unsigned last, int count, TReceiveExecuted step,
                k47v4::TK47v4RingRead::RecordEvent perRecord,
                k47v4::TK47v4RingRead::DoneEvent done);
  uint8_t* Buffer(k47v4::LogKind kind) const;
  void ShowProgress(const std::string& text);

  TZerEdeQZ& protocol_;
  QWidget* const& statusControl_;
  // The step of the latest Begin (0: put back or cut), and a count of the
  // Begins that tells a cut of an earlier one.
  uint64_t step_ = 0;
  uint64_t starts_ = 0;
  // The request out (Asking), sent again by Own.
  std::function<void()> send_;
  uint32_t answersTaken_ = 0;
  // The rewind run of the block or ring read in progress.
  uint64_t run_ = 0;
  k47v4::TK47v4BlockRead blockRead_;
  k47v4::TK47v4RingRead ringRead_;
  unsigned logModule_ = 0;
  uint32_t dayErrRecords_;
  // Large buffers live on the heap.
  std::unique_ptr<STEMPHoureInFlash_K47v4xx[]> hour_;
  std::unique_ptr<STEMPDayInFlash_K47v4xx[]> day_;
  std::unique_ptr<STEMPDayERRORSInFlash_K47v4xx[]> dayErr_;
  std::unique_ptr<SFormatError_K47v4xx[]> alarm_;
  std::unique_ptr<SFormatEdit_K47v4xx[]> edit_;
};
