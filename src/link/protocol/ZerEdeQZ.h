#pragma once
// TZerEdeQZ: the master side of the instruments' frame protocol, and the base
// class of every device variant.
//
// Request frame:  [slave][n][code][n-1 parameter bytes][master][sum lo][sum hi]
// Answer frame:   [master][n][n data bytes][device address][sum lo][sum hi]
// Acknowledgement: one byte, passed on unchecked.
// The sum is the 16-bit wrapping sum of every byte before it (CRC()).
//
// One request is outstanding at a time. A command builds its frame in
// TransmitBuffer and runs the request start (StartRequest): the link is put in
// packet mode with the command's answer routine as its OnReceivePacket, and
// PackageTimer sends the frame TimePackage ms later (TPackage). The answer
// routine follows ReceiveState (0 echo, 1 answer start, 2 answer body) and
// reports through the events. A bad sum or a time-out resends the same frame
// while Repetition is on and BreakTransmit has not been called since the last
// send; there is no limit of its own: callers count OnRepetition and call
// BreakTransmit.
//
// Every handler (answer routines, timers, events) runs on the main thread:
// the port hands its events over, so the receive path never races the
// time-out or send timers.
//
// Which frame is the request's answer: every whole frame (and every
// acknowledgement byte) is judged by the answer rule (TAnswerRule in
// AnswerRule.h: what the request expects, what is still due from the request
// answered before, the hold). A late copy of the last answer is dropped and
// the answer waited for under the running time-out; a frame of another length
// than the request expects is dropped as a repetition; the last answer's
// bytes again with no copy of it due are taken once the line has stayed quiet
// for a turnaround, or for two bytes after a question asked and answered
// once (dropped for a frame that begins behind them: a duplicate), but never
// on a request whose answer never repeats the answer before
// (ExpectAnswerAnew). An
// answer whose request went out more than once is held until the copies
// still due have come or the line has stayed quiet past the latest a copy's
// first byte can come (the instrument's turnaround behind the answer, by the
// line's clean exchanges; once a copy has begun, until the line has been
// quiet for the line time of a copy and a turnaround); nothing else is sent and no event fires
// meanwhile, and a line that does not go quiet within twice the line time of
// what the copies due bring (their answers, and their echoes on a line that
// echoes) and a turnaround ends the hold as a failed try (a repetition and a
// resend; an echo under way is read on as an echo). An answer that comes
// before the resend has left cancels the resend. Answer routines hand their
// events to DeliverAnswer for this. After a resend on an echoing line the
// answer (an acknowledgement or data) is read a byte at a time, so that the
// echoes of the copies and their answers, in whatever order the instrument
// sends them, are told apart; after a request that went out more than once,
// no answer is taken before an echo of the request has come back whole, and
// a frame where the echo should be (an instrument's second answer) is read
// the same way.
// Nothing that comes before a request has left is taken for its answer, and
// nothing that comes after BreakTransmit (until the next request has left)
// reaches the caller: a stopped exchange hands nothing on.
// An acknowledgement is one byte, but a byte that is the master address
// begins the frame of another request when a whole frame with a good sum
// follows it: such a frame is never taken for the acknowledgement.
//
// Knowing the line again: a watch of the line (TLineWatch below; the one
// there is, TLineRecheck in LineRecheck.h) attached to the protocol is told
// of every repetition, and once it is in doubt every answer the protocol
// would hand to its caller (after the hold above) waits while it asks who is
// on the line (AskLine). The held answer keeps its own bytes and target
// meanwhile, and goes to the caller unchanged when the instrument is the same
// one. A good frame that cannot be the question's answer (a late copy of an
// earlier answer, of another length or the held answer's own bytes) is no
// verdict: it is dropped, counted as a repetition, and the question's answer
// is waited for on. The protocol knows only the interface; the watch uses
// the protocol's public side.
//
// Fixed-length answers (the identification, the module count) are taken at
// their length whatever their length byte. A frame whose length byte names a
// longer one is read to that length (a whole frame with a good sum of its own
// is a late answer to an earlier request, dropped and counted as a
// repetition) where the sum cannot tell: for the module count, whose sum is
// not kept, and for the watch's question when its sum does not hold. (The
// caller's own identification keeps the bad-sum steps.)
//
// Port failures: a send that the port refuses (the device is gone, a write
// fails) ends the exchange: it is stopped as by BreakTransmit and
// OnPortError reports the system's reason. A caller that does not listen for
// it sees the frame as lost (time-out, repetition), so its count of
// repetitions still ends the exchange. A modem command line the port refuses
// is reported the same way; without a listener its error reaches the caller.
//
// Writing a device variant:
// - Derive from TZerEdeQZ. A command calls SendFrame(destination, code,
//   params, count, headerLength, routine), which is BuildFrame (it refuses
//   frames longer than 255 bytes: nothing is sent and the refusal is logged)
//   followed by StartRequest(headerLength, routine), and, for a data answer,
//   the answer's length from the family's table (AnswerTable.h): a variant
//   with data requests of its own overrides TableAnswerLength with its table
//   and falls back on its base's. Use ReceivedData/OnlyTransmit/... as
//   the routine, or a member of the variant of the same shape
//   (void(uint8_t* Packet)) that uses SetPacketLength, RestartAnswer, BadSum
//   and the fields below (ReceiveState, AnswerBuffer, TimeOutTimer, ...).
// - Chunked transfer convention (every multi-step Get/Read of a variant):
//   1. install the variant's step handler with InstallStep (the handler in
//      place, the caller's, is kept by the protocol);
//   2. set the step/chunk counter and request the first chunk with ReadRAM,
//      ReadFlash or ReadFlashLarge;
//   3. each OnReceiveExecuted(Length, Buffer) brings one chunk: copy it to its
//      place, fire a per-chunk event where there is one, request the next;
//   4. after the last chunk fire the typed completion event with a pointer to
//      the assembled record (valid until the same read runs again) and put the
//      caller's handler back (PutBackStep), in the order the operation
//      prescribes.
//   A transfer stopped by BreakTransmit never reaches step 4: the protocol
//   takes its step out itself (see InstallStep), so the next exchange on the
//   object never reaches the step of a transfer that ended.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/protocol/AnswerRule.h"
#include "link/protocol/LinkEvents.h"
#include "link/protocol/SIDDevice.h"

class TNewDevCom;
class TVQTimer;
namespace platform { class TTimer; }

// Link modes applied by Initialization.
enum TWorkType : uint8_t {
  wtNet4800 = 0,
  wtNet115200 = 1,
  wtIrDA = 2,
  wtModem = 3,
  wtNet9600 = 4,
};

using TRepetitionEvent = std::function<void(int32_t Counter)>;
// Length data bytes at Buffer (inside the protocol's answer buffer).
using TReceiveExecuted = std::function<void(int16_t Length, char* Buffer)>;
// Points into the link's buffer: valid only during the call; copy what you keep.
using TReceivedIDDevice = std::function<void(SIDDevice* ID)>;
using TReceiveModuleCounter = std::function<void(int32_t Count)>;
using TModemCommandEvent = std::function<void(void* Buf, int32_t Size)>;

// What watches the line for a protocol object (see the class comment of
// TZerEdeQZ): the protocol calls it, it reaches the protocol only through its
// public side. Attached to one protocol object at a time; Detached tells it
// that the protocol no longer knows it (destroyed, or another watch attached
// in its place), after which it must not use the protocol again.
class TLineWatch {
 public:
  // A repetition of the protocol (a time-out, a bad answer).
  virtual void Repeated() = 0;
  // True when the next answer must wait for the line to be known again.
  virtual bool HoldsAnswers() const = 0;
  // True while the watch's own question (AskLine) is out.
  virtual bool Asking() const = 0;
  // The request (code, parameters) is the watch's question itself: its
  // answer is judged as the question's would be.
  virtual bool IsQuestion(uint8_t code, const uint8_t* params, int count) const = 0;
  // A good frame (length byte `n`, its data) can be the question's answer.
  virtual bool CanAnswer(const uint8_t* data, int n) const = 0;
  // Judges the question's answer (one CanAnswer took): `take` runs for the
  // same instrument.
  virtual void Judge(const uint8_t* data, int n, std::function<void()> take) = 0;
  // Keeps the answer `take` delivers (its frame `frame`) and asks the question.
  virtual void Hold(std::function<void()> take, std::vector<uint8_t> frame) = 0;
  // The exchange was stopped, or the caller asked something of its own:
  // the held answer and the question go.
  virtual void Withdraw() = 0;
  virtual void Detached() = 0;

 protected:
  ~TLineWatch() = default;
};


class TZerEdeQZ {
 public:
  explicit TZerEdeQZ(void* Owner = nullptr);
  virtual ~TZerEdeQZ();
  TZerEdeQZ(const TZerEdeQZ&) = delete;
  TZerEdeQZ& operator=(const TZerEdeQZ&) = delete;

  // --- properties ---
  TNewDevCom* GetDeviceComm() const { return DeviceComm; }
  // Stores the link; routes its OnTransmitEnabled to SetTransmitEnabled and
  // copies this object's modem events into it.
  void SetDeviceComm(TNewDevCom* link);

  TWorkType WorkType = wtNet4800;  // takes effect at Initialization
  bool Receiving_back = false;     // the request comes back as echo first
  bool Repetition = true;          // resend after a bad sum or a time-out
  bool NullByteEnabled = true;     // wake byte 0x00 after an idle line

  uint8_t GetMasterNetAddress() const { return MasterNetAddress; }
  void SetMasterNetAddress(uint8_t v);  // 1..254, others ignored
  uint8_t GetSlaveNetAddress() const { return SlaveNetAddress; }
  void SetSlaveNetAddress(uint8_t v);   // kSlaveAddressMin..kSlaveAddressMax, others ignored
  // The instrument addresses a frame carries; the others are the master's
  // and the broadcast's.
  static constexpr uint8_t kSlaveAddressMin = 1;
  static constexpr uint8_t kSlaveAddressMax = 238;
  int32_t GetTimeOut() const;
  void SetTimeOut(int32_t ms);
  int32_t GetTimePackage() const;
  void SetTimePackage(int32_t ms);
  void SetRepetitionCounter(int32_t v) { RepetitionCounter = v; }
  int32_t GetRepetitionCounter() const { return RepetitionCounter; }

  // --- events ---
  TRepetitionEvent OnRepetition;
  TNotifyEvent OnTimeOut;
  TReceiveExecuted OnReceiveExecuted;
  TReceiveExecuted OnVarReceiveExecuted;  // taken by VarReceivedData
  TReceivedIDDevice OnReceivedIDDevice;
  TReceiveModuleCounter OnReceiveModuleCounter;
  TNotifyEvent OnFalseCRC;
  TNotifyEvent OnModemConnect;
  TNotifyEvent OnModemDisconnect;
  TModemCommandEvent OnModemCommand;
  // The port failed under the exchange (see the class comment); the exchange
  // has been stopped when it fires.
  TPortErrorEvent OnPortError;

  // --- engine ---
  // Applies WorkType to the link's port (baud rate, IrDA, modem). Returns
  // false and changes nothing but the idle interval when the port is open.
  bool Initialization();
  // Ends the exchange until the next request leaves: no resend, send,
  // time-out and idle timers stopped, and no frame that comes after it (the
  // answer still on its way, its copies) reaches an answer routine or an
  // event of the caller.
  void BreakTransmit();
  // BreakTransmit came after the last request left: the exchange is stopped
  // and an answer that still comes is dropped.
  bool Stopped() const { return BreakFlag; }
  // Handler of the link's OnTransmitEnabled: calls BreakTransmit.
  void SetTransmitEnabled(void* Sender);
  // 16-bit wrapping sum of count bytes.
  static uint16_t CRC(const void* data, uint8_t count);

  // --- common commands (answers through the events) ---
  void GetDeviceID();
  void GetModuleCounter(uint16_t type);
  void ReadRAM(uint16_t address, uint8_t count);
  void WriteRAM(uint16_t address, uint8_t count, const void* data);
  void ReadFlash(uint16_t address, uint8_t count);
  void WriteFlash(uint16_t address, uint8_t count, const void* data);
  void ReadFlashLarge(uint32_t address, uint8_t count);
  void WriteFlashLarge(uint32_t address, uint8_t count, const void* data);
  void GetCtrSUM(uint16_t value);
  void GetCtrSUM2618(uint32_t address, uint16_t count);
  void SetPassword(uint32_t value);
  void IDCOMAND(uint32_t value);
  void SetTime(const SNextTime* time);
  void KeyPress(uint8_t key);
  void GetDisplayData();
  void ClearFlashF149();
  void WriteFlashF149(uint16_t address, uint8_t count, const void* data);
  // The caller's whole frame, sent unchanged; answered by an acknowledgement.
  void Transmitpackage(uint8_t length, const void* data);
  // A Hayes command line through the link (no frame); answers reach OnModemCommand.
  void ModemCommand(const std::string& line);

  // --- texts and predicates ---
  std::string GetDeviceTypeStr(uint16_t type) const;
  std::string GetDeviceConditionStr(uint16_t condition) const;
  static bool IncludeDevices(uint16_t type);  // high byte 8: an adapter
  static bool Multic(uint16_t type);          // high byte 0x10, 0x14, 0x0B

  // Largest data count of one answer the engine takes, and of the writes.
  static constexpr int kMaxAnswerData = 252;
  static constexpr int kMaxFrame = 255;

  // The watch of the line attached to this protocol, or null. Attaching one
  // detaches an earlier one (it is told, Detached); detaching a watch that
  // is not the attached one changes nothing.
  TLineWatch* LineWatch() const { return lineRecheck_; }
  void AttachLineWatch(TLineWatch* watch);
  void DetachLineWatch(TLineWatch* watch);
  // The watch's question: a frame of `code` whose data answer (`answerLength`
  // data bytes; -1: as its length byte says) goes to `answer` only, with its
  // length byte, never to an event of the caller.
  void AskLine(uint8_t code, const std::vector<uint8_t>& params, int answerLength, bool sumTested,
               TReceiveExecuted answer);
  // Where a transfer asks again from. Set before each request a chunked
  // transfer sends (it holds for the next request that starts): what puts
  // the transfer back where it stood as it sent that request and sends it
  // again. The line can show, after an answer was taken as a candidate (the
  // answer before's bytes again), that it was the answer before's duplicate
  // (a late answer of other bytes behind it, see AnswerRule.h): then, once
  // the line is quiet of that exchange, the point of the request the
  // candidate was taken on runs, counted as a repetition, and what the
  // transfer took since is taken again. Where the transfer going on set no
  // point, its exchange ends as at a time-out where the caller listens for
  // one (OnTimeOut): a read ends whole or fails, never shifted. `run` names the transfer's run (from
  // NewRewindRun, once a run): a point runs only while a request of the
  // same run is going on, so a run that ended is never started again.
  // A transfer run by another (a block read a walk asks its step through)
  // runs inside it: a point set while the outer transfer's point for the
  // same request is still to start keeps that point beside its own, as do
  // the inner run's later points, so where the candidate was taken on the
  // outer transfer's request (or on the inner run's, once the inner run
  // ended) and the line shows it during the inner read, the outer point
  // runs: it puts the outer transfer back, the inner read stopped with it.
  // Going back, the request right after the candidate's, asked again by
  // the same run as the same frame, may take its answer without going out:
  // where the line showed it (that answer's bytes twice behind the
  // candidate, see TakeKept), it goes to the handler the first one went to,
  // as an answer that came.
  void SetRewindPoint(uint64_t run, std::function<void()> askAgainFromHere);
  uint64_t NewRewindRun() { return ++rewindRuns_; }
  // The next request that starts hands its data out once (a meter's FIFO:
  // asked again, it answers the next bytes): the answer before's bytes
  // again are judged as on another request (see TAnswerRule::HandsOutOnce),
  // so a duplicate taken for it is a candidate the line can show behind.
  // Such a request has no point to ask again from, and is never sent
  // again: where the line shows it behind, or its answer is late or
  // damaged, its exchange ends as at a time-out where the caller listens
  // for one (OnTimeOut; else it is sent again as any request).
  void HandsOutOnce() { handsOutOnceNext_ = true; }
  // What the next request that starts expects of its answer beyond its
  // length (it holds for that request, as a rewind point does): its answer
  // never repeats the bytes of the answer taken before it. A read of a
  // log's records says so from its second record on, while the record
  // before holds data: each record carries its own time stamp, so the
  // next record's answer is never the one before's bytes, and a frame of
  // them is that answer's duplicate (dropped, the answer waited for under
  // the time-out and asked again at it; see TAnswerRule). The family's
  // table cannot say it: the same command reads logs and memory that
  // repeats (erased or zeroed flash, a meter standing still, settings).
  void ExpectAnswerAnew() { answerAnewNext_ = true; }
  // Where run `run` hands on what it took for good (its end: its result,
  // its completion; or a step it cannot take back, a display): the
  // transfer calls this and continues in `handOn`. Where no answer the run
  // took within the line's reach (TAnswerRule::kBehindReach) was a
  // candidate, `handOn` runs at once: a clean run waits for nothing.
  // Otherwise the line may still show that candidate a duplicate, and no
  // request of the run may be left to show it on, so the run's points stay:
  // - the last answer was the candidate itself: its request's own answer is
  //   the one frame the line may still carry for it, so that request is
  //   asked again at once from its point (one question, uncounted), and
  //   whichever of its answers comes is its own; `handOn` is dropped (the
  //   transfer takes the answer again and hands on again);
  // - an answer or two after it: the line shows it within a turnaround of
  //   the last answer if at all (the instrument answers in order), so
  //   `handOn` waits until the latest the line has answered the last
  //   request and the frame's line time (the time-out at most); a whole
  //   frame that shows the line behind meanwhile runs the candidate's point
  //   instead (`handOn` dropped).
  // A run of writes hands on its end the same way: where its last write
  // took the verdict before's byte again (a candidate), that write's own
  // verdict, were the byte taken a duplicate, comes right behind it (the
  // instrument answers in order), so `handOn` waits until the latest the
  // line's clean verdicts came and a byte's line time (the time-out at
  // most). A verdict of another byte behind it meanwhile puts that write's
  // verdict in doubt: the writes end as at a time-out (OnTimeOut,
  // AnswersInDoubt 1), `handOn` dropped.
  // BreakTransmit drops a waiting `handOn` (the caller stopped its run).
  // A request another transfer starts meanwhile ends the run: neither its
  // hand-on nor its going back runs in that exchange, and `cutOff` runs
  // instead, once, as soon as that request's start has returned: the run
  // ends failed, said in its caller's way (its time-out or failure), never
  // left waiting. The protocol leaves the exchange now going on alone (its
  // request, handlers, events and rewind points), and so does a `cutOff`
  // where that exchange may be another caller's; where only the run's own
  // caller asks on this object, its failure may end its own exchange with
  // it. Without a `cutOff` the run ends unsaid: only the one caller that
  // asks on this object, asking nothing while its run's end waits, passes
  // none.
  void HandOn(uint64_t run, std::function<void()> handOn, std::function<void()> cutOff = nullptr);
  // A run's hand-on waits for the line (see HandOn).
  bool HandOnWaits() const { return bool(handingOn_.askAgain); }
  // A cut-off that ends the run as at a time-out: the time-out listener
  // this object has now (the run's caller's, as the run hands on) fires
  // when it runs, not the one the object may have by then.
  std::function<void()> FailsAsAtATimeOut() {
    return [this, failed = OnTimeOut] {
      if (failed) failed(this);
    };
  }
  // A transfer's answer step (step 1 of the chunked transfer convention):
  // `step` goes into OnReceiveExecuted, and the handler found there is kept
  // to be put back (PutBackStep) when the transfer ends. A transfer cut off
  // before its end has its step taken out by the protocol, the handler it
  // found put back, so the next exchange's answer reaches that handler and
  // never the step of a read that ended (to store it in that read's image,
  // to ask that read's next chunk, or to be lost): when the exchange is
  // stopped (BreakTransmit: the owner's stop, a port that failed, the link
  // giving the exchange up), when a request of another run starts after the
  // port was closed and opened again, and when another transfer asks while
  // the run's end waits for the line (see HandOn). `cut` then runs, once:
  // the transfer marks itself ended (no event, nothing asked again; a
  // failure is said as the stop or the cut-off says it). `run`: the
  // transfer's rewind run (0: it sets no point). Returns the step's id.
  uint64_t InstallStep(uint64_t run, TReceiveExecuted step, std::function<void()> cut = nullptr);
  // The transfer of step `id` ends: the handler it found goes back, unless
  // another handler was put in the step's place since (that one stays); a
  // step installed over it finds, when it ends, what this one found.
  // Nothing for a step taken out already.
  void PutBackStep(uint64_t id);
  // Steps installed and not yet taken out.
  size_t StepsStanding() const { return steps_.size(); }
  // What the request out expects, as its family's table says (see
  // SendFrame): the data length of its answer, 1 for an acknowledgement
  // (its one byte reaches OnReceiveExecuted), -1 where any length may come
  // (its caller checks it). A caller that checks the answer again reads it
  // here rather than write the length again.
  int ExpectedAnswer() const { return HeaderLength == 1 ? 1 : AnswerLength; }
  // The writes ended as at a time-out because the line showed a verdict
  // taken for another write's (OnTimeOut): how many of the verdicts taken
  // last are in doubt (1: the write before took the verdict before's byte,
  // and its own came after; 0 for any other end). Read in OnTimeOut.
  int AnswersInDoubt() const { return answersInDoubt_; }
  // A verdict of another byte than the one a write took last as a
  // candidate (the verdict before's byte again) came where no verdict was
  // awaited: the write after it stopped at its time-out, and its caller's
  // next request (the question of who answers) was out. It is that write's
  // own verdict, late, or the next write's with the verdict taken its
  // duplicate; either way the verdict taken for that write may have been
  // another's, so it is no sure one. Until the next write starts.
  bool VerdictShownInDoubt() const { return verdictShownInDoubt_; }
  // The identification answer's data (14 bytes and the address byte after
  // them, as every fixed-length identification answer is taken) as the
  // record. The one reader of it.
  static SIDDevice IdentificationOf(const char* data);

 protected:
  using TAnswerRoutine = std::function<void(uint8_t* Packet)>;

  // Writes [destination][n][code][params][master][sum] into TransmitBuffer
  // and sets RequestLength. A frame above 255 bytes is refused: nothing is
  // written, a line goes to stderr, and false comes back.
  bool BuildFrame(uint8_t destination, uint8_t code, const void* params, int paramCount);
  // BuildFrame, then StartRequest when the frame was built; a data answer
  // (headerLength 2) has the length the family's table gives the request
  // (AnswerLength, from TableAnswerLength).
  bool SendFrame(uint8_t destination, uint8_t code, const void* params, int paramCount, uint8_t headerLength,
                 TAnswerRoutine routine);
  // The data length of the answer to request `code` with its `count`
  // parameter bytes, from the family's table (AnswerTable.h): -1 where the
  // table names none. This class's is the table of the common commands (the
  // RAM and flash reads answer the bytes they ask); a variant with data
  // requests of its own answers from its own table first.
  virtual int TableAnswerLength(uint8_t code, const uint8_t* params, int count) const;
  // The request start: echo/header lengths, answer routine, packet mode, send armed.
  void StartRequest(uint8_t headerLength, TAnswerRoutine routine);
  // Back to the start of the answer (echo when expected, else answer start).
  void RestartAnswer();
  // The bad-sum steps: time-out off, back to the answer start, OnFalseCRC,
  // and with Repetition a counted repetition and a resend.
  void BadSum();
  // Sets the link's packet length.
  void SetPacketLength(int32_t length);

  // Answer routines of the base class.
  void ReceivedData(uint8_t* packet);
  void VarReceivedData(uint8_t* packet);
  void OnlyTransmit(uint8_t* packet);
  // The acknowledgement routine with the verdict going to `take` (through
  // DeliverAnswer): OnlyTransmit's, and a variant's own.
  using TAcknowledgementTake = std::function<void(uint8_t verdict)>;
  void AcknowledgementAnswer(uint8_t* packet, const TAcknowledgementTake& take);
  // The fixed-length answers: identification (14 data bytes, sum tested)
  // and module count (command 0x08; 1 byte). Each is a data frame
  // [master][n][data][address][sum] taken by DataAnswer at its fixed length
  // whatever its length byte, so a late answer, the resend's answer and the
  // line's echoes in whatever order give one answer, as the data reads do.
  void ReceivedIDDevice(uint8_t* packet);
  void ReciveMC(uint8_t* packet);
  // Starts the built request for a fixed-length answer of `dataLength` data
  // bytes handed to `deliver`; `sumTested` false for the module counts,
  // whose sum the adapters do not keep.
  void StartFixedRequest(int dataLength, bool sumTested, TReceiveExecuted deliver, TAnswerRoutine routine);
  void FixedAnswer(uint8_t* packet) { DataAnswer(packet, FixedTarget); }
  // Bytes after the two-byte header: the fixed length's when one is set,
  // else the length byte's, each with the address and the sum.
  uint8_t AnswerBodyLength(int n) const;
  // Module-count answer of the adapters and loggers (command 0x80), one data
  // byte, its sum not tested: `event` gets it as a signed count.
  void StartModuleCount(const TReceiveModuleCounter& event, TAnswerRoutine routine);
  // The shared body of ReceivedData and VarReceivedData.
  void DataAnswer(uint8_t* packet, const TReceiveExecuted& target);

  // Fires an answer event now, or, when the exchange was resent after a
  // time-out, after the line has settled (see the class comment). `fire`
  // must own what it needs: the link's buffer is reused meanwhile.
  void DeliverAnswer(std::function<void()> fire);

  // Timer handlers.
  void TPackage();
  void TNullByte();
  void TOut();
  void TimerTimer_IrDA_TestReceiving();
  // The wake-byte step of a send (also run by ModemCommand).
  void WakeByteStep();
  // A send failed in the port: the exchange ends (see the class comment).
  void PortFailed(const std::string& reason);
  // How long a held answer waits for a quiet line once bytes have come in
  // the hold (ms, before scaling): the line time of a copy of it and a
  // turnaround.
  int HoldGuard() const;
  // How long it waits, from the start of the hold, for a copy's first byte
  // (ms, before scaling): see TAnswerRule::CopyWait.
  int CopyStartGuard() const;
  // How long a hold may last before the line counts as one that never goes
  // quiet (ms, before scaling): twice the line time of what the copies still
  // due bring (each its answer, and on a line that returns what is sent its
  // echo) and a turnaround.
  int HoldBound() const;
  // The instrument's time between a request and its answer, as the hold
  // allows for it.
  static constexpr int kTurnaroundMs = 50;
  // The pause after the idle wake byte, before the frame goes.
  static constexpr int kWakePauseMs = 100;

  TNewDevCom* DeviceComm = nullptr;
  char* AnswerCursor = nullptr;
  std::array<const char*, 256> DeviceTexts{};
  bool NullByteDue = true;
  uint32_t NullByteInterval = 3000;
  uint8_t MasterNetAddress = 240;
  uint8_t SlaveNetAddress = 7;
  uint8_t TransmitBuffer[1000] = {};
  uint8_t AnswerBuffer[1000] = {};
  uint8_t RequestLength = 0;
  uint8_t EchoLength = 0;
  uint8_t HeaderLength = 0;
  uint8_t BodyLength = 0;
  int32_t ReceiveState = 0;
  int32_t RepetitionCounter = 0;
  std::unique_ptr<TVQTimer> TimeOutTimer;
  std::unique_ptr<platform::TTimer> PackageTimer;
  std::unique_ptr<platform::TTimer> NullByteTimer;
  std::unique_ptr<TVQTimer> IrdaTestTimer;
  bool BreakFlag = false;
  // The request went out again after a time-out: a late answer and its
  // duplicate may both come.
  bool ResentAfterTimeOut = false;
  // The armed send is a resend after a time-out (or after a hold that the
  // line never let end).
  bool ResendAfterSilence = false;
  // Copies of the current request that left (the first and the resends).
  int SendCount = 0;
  // What came back of the current request, as the acknowledgement and data
  // routines follow it (see OnlyTransmit and DataAnswer): whether such a
  // routine has run (a restart then reads the line a byte at a time), whether
  // the line returns what is sent, the echoes of the copies seen whole, how
  // far into one the bytes are, whether the routine takes the line a byte at
  // a time, and how much of a data answer it has put together so far.
  bool ScanRoutine = false;
  bool EchoExpected = false;
  // The last request went out more than once: this one's echo is examined
  // and what comes before it dropped.
  bool EchoChecked = false;
  int EchoesSeen = 0;
  int EchoAt = 0;
  bool ByBytes = false;
  int AnswerFill = 0;
  // The current request's fixed-length answer: its data length (-1: any),
  // whether its sum is tested, and where it goes.
  int FixedLength = -1;
  bool FixedSumTested = true;
  TReceiveExecuted FixedTarget;
  // The data length the current request's answer has (-1: any, as the
  // length byte says). A good frame of another length answers an earlier
  // request (a late copy): it is dropped, counted as a repetition, and the
  // answer is waited for on. SendFrame sets it from the family's table.
  int AnswerLength = -1;
  // The request went out more than once, or is about to go again.
  bool Resent() const { return SendCount > 1 || ResendAfterSilence || ResentAfterTimeOut; }
  // One byte that came back: true when it belongs to an echo of the request
  // (it goes on the echo under way, or starts one while a copy's echo is
  // still due).
  bool EchoByte(uint8_t b);
  // The packet is the request's echo, whole.
  bool IsWholeEcho(const uint8_t* packet, int count) const;
  // The packet where the echo should be cannot be taken for it (see the
  // class comment): the line is read a byte at a time.
  bool NotTheEcho(const uint8_t* packet, int count) const;
  // The byte-wise data answer: echoes of the copies, then the answer frame.
  void DataBytes(const uint8_t* packet, int count, const TReceiveExecuted& target);
  // The answer frame is in AnswerBuffer (BodyLength bytes after the header):
  // its sum is checked and it goes to `target`, or the bad-sum steps run.
  // True when the frame is longer than a fixed-length answer and is read on
  // (BodyLength is then its whole length; see the class comment).
  bool FinishData(const TReceiveExecuted& target);
  // ReceiveState of a routine that has taken its answer: what comes after
  // is the copies', never an answer of its own.
  static constexpr int kAnswerTaken = 4;
  // ReceiveState of the packet-wise reading of the rest of a longer frame.
  static constexpr int kReadOn = 5;
  // ReceiveState of a frame whose master address came last in the header's
  // packet (line noise of an odd length before it): its length byte next.
  static constexpr int kLengthNext = 6;

 private:
  // A repetition: counted, the watch told, OnRepetition fired.
  void NoteRepetition();
  // Hands an answer to the caller, or to the watch to hold when the line
  // is in doubt.
  void TakeAnswer(std::function<void()> fire);
  // The answer of the current request is to be judged by the watch (its
  // question's, or the caller's request that is the question).
  bool WatchJudges() const;
  // The good frame in AnswerBuffer is to be judged by the watch (its
  // question's, or the caller's request that is the question) but cannot be
  // its answer.
  bool NoAnswerOfTheWatch() const;
  // A good frame that is not the answer: dropped, counted as a repetition,
  // and the answer waited for on from its start.
  void ListenOn();
  // Back to the answer start after a dropped frame, the time-out as it is.
  void AwaitAnswerAgain();
  // After a frame the rule cannot tell from the request's own answer
  // (AskAgain) and a quiet turnaround: the request sent again at once,
  // uncounted.
  void AskAgain();

  // The rule that judges every frame (see AnswerRule.h).
  TAnswerRule rule_;
  // The whole frame in AnswerBuffer (header to sum) is judged: the answer
  // goes to `target`, a copy or another's frame is dropped.
  void JudgeFrame(const TReceiveExecuted& target);
  // The frame in AnswerBuffer (`length` bytes, come at `arrived`) is the
  // request's answer.
  void TakeFrame(const TReceiveExecuted& target, size_t length, int64_t arrived);
  // One byte of an acknowledgement's answer, after the echo.
  void AcknowledgementByte(uint8_t b, const TAcknowledgementTake& take);
  void JudgeAcknowledgement(uint8_t verdict, const TAcknowledgementTake& take);
  // The one verdict of every frame, a data answer's or an acknowledgement's:
  // `take` runs (at once or after a candidate's quiet) with the time the
  // frame came when it is the request's answer.
  void Judge(const std::vector<uint8_t>& frame, int expected, bool acknowledgement,
             std::function<void(int64_t arrived)> take);
  // The rewind points (see SetRewindPoint): the one set for the next
  // request, the current request's, and the one of the request a candidate
  // was taken on lately.
  struct TRewindPoint {
    uint64_t run = 0;
    std::function<void()> askAgain;
    // The point of the transfer this run runs inside (see SetRewindPoint).
    std::shared_ptr<const TRewindPoint> outer;
  };
  // The point of the candidate's request, or of a transfer it ran inside,
  // whose run is the request's going on or one the request runs inside:
  // the point Retake runs (null: none).
  const TRewindPoint* RetakePoint() const;
  TRewindPoint rewindNext_;
  // The next request, and the current one, hand their data out once (see
  // HandsOutOnce).
  bool handsOutOnceNext_ = false;
  bool handsOutOnce_ = false;
  // The current request hands its data out once and the caller listens for
  // a time-out: the exchange ends as at one (true) instead of a resend.
  bool NoCopyToSend();
  // ExpectAnswerAnew for the next request.
  bool answerAnewNext_ = false;
  TRewindPoint currentPoint_;
  TRewindPoint candidatePoint_;
  uint64_t rewindRuns_ = 0;
  // A run's hand-on waiting for the line (see HandOn): its run and what
  // it runs.
  TRewindPoint handingOn_;
  std::function<void()> handingOnCutOff_;
  std::unique_ptr<platform::TTimer> HandOnTimer;
  // The cut-offs of runs another transfer's request ended (see HandOn),
  // run from CutOffTimer once that request's start has returned.
  std::vector<std::function<void()>> cutOffs_;
  std::unique_ptr<platform::TTimer> CutOffTimer;
  void StopHandingOn();
  // The frame being taken is a candidate (see TakeFrame).
  bool takingCandidate_ = false;
  // The line showed it is one answer behind while the current request's own
  // answer is still to come: that answer is taken and not handed on, and
  // the transfer asks again (Retake).
  bool retakePending_ = false;
  // The transfer asks again from the request the candidate was taken on
  // (CanRetake: both that request and the one going on have points of one
  // run), or, without a point, its exchange ends as at a time-out where the
  // caller listens for one (OnTimeOut). A caller that only counts
  // repetitions is left as it was: nothing it hears could end it.
  void Retake();
  bool CanRetake() const;
  // Bytes where no answer is awaited (before the request left, before its
  // echo, behind an answer taken): gathered into frames; a whole good frame of other bytes
  // than the last answer, shortly after a candidate, shows the line behind.
  // `goesOn`: the transfer's next step has not run (the answer is held, or
  // the next request has not left), so it can still ask again. True when
  // it did (Retake ran).
  bool StrayBytes(const uint8_t* bytes, int count, bool goesOn);
  // The answer of the request after a candidate's, known once the line has
  // shown it behind by a frame of that answer's bytes (see StrayBytes): the
  // transfer goes back to the candidate's request, and when it asks the
  // request after it again (the same frame, of the same run, next after
  // the candidate's request) the kept answer is taken without a question.
  struct TKeptAnswer {
    uint64_t run = 0;
    const TReceiveExecuted* target = nullptr;  // where the answer went
    std::vector<uint8_t> request, answer;
    int starts = 0;  // the run's requests started since it went back
  };
  TKeptAnswer keptNext_;
  TKeptAnswer kept_;
  // Where the last data answer taken went (see TakeFrame).
  const TReceiveExecuted* takenTarget_ = nullptr;
  // The request about to leave is the one whose answer is kept: it is
  // taken instead (true), nothing sent.
  bool TakeKept();
  // A write's verdict cannot be told (see Judge): the exchange ends as at
  // a time-out, `taken` verdicts taken before in doubt with it.
  void VerdictInDoubt(int taken);
  int answersInDoubt_ = 0;
  // A byte before the answer's frame of a request that awaits no verdict
  // (see VerdictShownInDoubt).
  void StrayVerdict(uint8_t b);
  bool verdictShownInDoubt_ = false;
  // Bytes before a request that awaits no verdict has left (the gap after
  // a write stopped, while the question goes out): each byte that begins
  // no frame is judged by StrayVerdict, as in the question's own window.
  // `gapFrameLeft_`: bytes of a frame still to come there (-1: its length
  // byte next).
  void GapVerdicts(const uint8_t* bytes, int count);
  int gapFrameLeft_ = 0;
  std::vector<uint8_t> stray_;
  // Bytes before the request left: gathered as stray, and the request
  // waits for the line to be quiet (bounded; strayFrom_: since when).
  void BeforeTheRequest(const uint8_t* bytes, int count);
  int64_t strayFrom_ = 0;
  bool strayBytewise_ = false;
  int32_t strayPacketLength_ = 1;
  // The link's openings when the rule last saw them (see TNewDevCom::Openings).
  uint32_t openings_ = 0;
  // The address the last request went to (-1: none yet): a request to
  // another is another instrument's, whose pace the line has not shown.
  int lastDestination_ = -1;
  void TakeAcknowledgement(uint8_t verdict, const TAcknowledgementTake& take, int64_t arrived);
  // Bytes of a frame that began with the master address on an
  // acknowledgement's answer (0: none gathered).
  int ackFrameAt_ = 0;
  // Answers taken on this object: a routine reading a packet stops at the
  // byte an answer was taken from.
  int answersTaken_ = 0;
  // A frame the rule left open (the last answer's bytes again, an
  // acknowledgement byte that may begin a frame, or a frame to ask again
  // for): `candidate_` takes it (or asks again) once the line has stayed
  // quiet for CandidateGuard; a frame that begins first drops it
  // (DropCandidate), counted as one of the request's frames when
  // `aFrame`.
  // `guard`: the quiet it waits for (0: CandidateGuard).
  void HoldCandidate(std::function<void()> take, bool aFrame = true, int guard = 0);
  bool candidateIsFrame_ = true;
  // The candidate is a verdict of another byte right after a write took a
  // candidate (see Judge): a byte behind it ends the writes as at a time-out.
  bool otherVerdictHeld_ = false;
  void DropCandidate();
  int CandidateGuard() const;
  // The quiet of two bytes after a candidate (beyond what the rule says it
  // waits): a frame right behind it drops it.
  int QuickGuard() const;
  std::function<void()> candidate_;
  // The line time of `bytes` bytes at the link's speed (ms, before scaling).
  int LineTime(int bytes) const;
  TLineWatch* lineRecheck_ = nullptr;
  bool askingLine_ = false;
  // A fixed-length answer whose sum failed is being read on to the length
  // its length byte names (see the class comment); the rest goes to
  // AnswerBuffer + 2 + readOnAt_ (the packet-wise reading).
  bool readingOn_ = false;
  int readOnAt_ = 0;
  void HoldUntilQuiet(std::function<void()> fire);
  void LineSettled();
  // The line stayed busy for the whole bound of a hold.
  void HoldExpired();
  // Ends a hold: the answer routine takes packets of its length again.
  void EndHold();

  // Quiet-line watch of a held answer (the guard), and its bound.
  std::unique_ptr<platform::TTimer> SettleTimer;
  std::unique_ptr<platform::TTimer> HoldLimitTimer;
  // The quiet a candidate waits for (see HoldCandidate).
  std::unique_ptr<platform::TTimer> CandidateTimer;
  bool holding_ = false;
  std::function<void()> heldAnswer_;
  int32_t heldPacketLength_ = 1;

  // The transfers' steps (see InstallStep), the latest last. A step in
  // OnReceiveExecuted is a TStepCall of its id, so the protocol knows
  // whether the handler in place is still that step.
  struct TStep {
    uint64_t id = 0;
    uint64_t run = 0;
    uint32_t openings = 0;  // the link's openings as it was installed
    TReceiveExecuted found;
    std::function<void()> cut;
  };
  struct TStepCall {
    uint64_t id = 0;
    std::shared_ptr<const TReceiveExecuted> step;
    void operator()(int16_t length, char* buffer) const {
      // The step may take itself out (and this call object with it).
      const std::shared_ptr<const TReceiveExecuted> running = step;
      if (*running) (*running)(length, buffer);
    }
  };
  std::vector<TStep> steps_;
  uint64_t stepIds_ = 0;
  static bool IsStep(const TReceiveExecuted& handler, uint64_t id);
  // Takes step `at` out: the handler it found goes where it stands.
  void TakeStepOut(size_t at);
  // Takes out the steps `cutOff` names, latest first, then runs their cuts.
  void CutSteps(const std::function<bool(const TStep&)>& cutOff);
  // The run of the request about to start, or one it runs inside.
  bool StartsInside(uint64_t run) const;

  // Handlers this object leaves in the link check it first, so a link that
  // outlives its protocol object never calls into a destroyed one.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
