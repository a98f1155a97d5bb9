#pragma once
// TLineRecheck: after a repetition, the instrument on the line is known again
// before anything it answers is kept.
//
// An exchange makes sure of its instrument where it starts. A silence or a
// bad answer that needed a resend is the moment the line may have changed
// under it (an optical head moved on to the next corrector, a cable moved on a
// shared line, a modem call that landed elsewhere), and whatever then answers
// the resent request may be another instrument of the same type and address.
// So, while armed, every repetition of the protocol puts the line in doubt,
// and the next answer the protocol would hand to its caller is held back
// while the recheck asks who is on the line (a question of its own, whose
// answer reaches none of the caller's events):
// - the record's instrument answered: the line is known again and the held
//   answer goes to the caller as it came (its bytes and its event), so the
//   step goes on where it stood, no record lost and none twice;
// - another answered: the held answer is dropped, nothing of it reaches the
//   caller, and OnAnother names the instrument found. The caller ends the
//   exchange as failed and keeps nothing more of the line.
// The cost is one question for each answer that follows repetitions (several
// repetitions of one request cost one question; none when the request that
// was repeated is the question itself, whose answer is judged as it comes). The question may itself be
// repeated (the line still silent); its answer is never held, and the
// caller's count of repetitions still ends a line that stays silent.
//
// Only an answer that can be the question's is judged. The same instrument
// is known by its answer whatever the answer's length byte says (the
// identification's is not examined). Another is named only on an answer that
// can only be the question's: its length byte the question's (14 for the
// identification, 20 for an entry's module information) and not the bytes of
// the answer held. Anything else (a late copy of an earlier answer, a frame
// of another length) is no verdict: the protocol drops it, counts it as a
// repetition and waits on for the question's answer.
//
// Use (one recheck per protocol object; either may be destroyed first, and a
// recheck attached to the protocol after this one takes its place: this one
// then lets the protocol alone and checks nothing more):
//   TLineRecheck recheck(protocol);
//   // once the exchange knows its instrument (the record's identity, the
//   // entry's module information, the instrument the operator accepted):
//   recheck.Arm(TLineRecheck::Identification(id, serial),
//               [this](const TLineFound& found) { /* fail, naming found.Serial */ });
//   // when the exchange ends, whichever way:
//   recheck.Disarm();
// A BreakTransmit of the protocol drops a held answer and an open question
// (the exchange is stopped); the recheck stays armed and the line in doubt.
#include <cstdint>
#include <functional>
#include <vector>

#include "link/protocol/ModuleInfoRAM.h"
#include "link/protocol/ZerEdeQZ.h"

// Who answered the question: the serial and ID it named (0 where the answer
// held none).
struct TLineFound {
  uint32_t Serial = 0;
  uint32_t ID = 0;
};

// One way of asking who is on the line: a frame of `Code` with `Params`,
// whose data answer (`AnswerLength` bytes; -1: as its length byte says) is
// judged by `Same` (true: the record's instrument), and whose instrument
// `Found` names. Another instrument answers with exactly `Length` data bytes
// (its length byte). Both judges get the data and the length byte.
struct TLineQuestion {
  uint8_t Code = 0x0F;
  std::vector<uint8_t> Params;
  int AnswerLength = -1;
  int Length = 0;
  bool SumTested = true;
  std::function<bool(const uint8_t* data, int length)> Same;
  std::function<TLineFound(const uint8_t* data, int length)> Found;
};

class TLineRecheck : private TLineWatch {
 public:
  using TAnother = std::function<void(const TLineFound& found)>;

  explicit TLineRecheck(TZerEdeQZ& protocol);
  ~TLineRecheck();
  TLineRecheck(const TLineRecheck&) = delete;
  TLineRecheck& operator=(const TLineRecheck&) = delete;

  // The identification (0x0F): the same instrument (SameInstrument) has this
  // ID and serial.
  static TLineQuestion Identification(uint32_t id, uint32_t serial);
  // An adapter's or logger's entry (0x81 with the entry's number): the same
  // entry holds the same corrector (type, ID, serial) at the same flash base.
  static TLineQuestion ModuleInformation(uint8_t entry, const SModuleInfoRAM& expected);

  // From now on a repetition puts the line in doubt. The line starts known
  // (the exchange has just made sure of its instrument, or is about to).
  void Arm(TLineQuestion question, TAnother onAnother);
  // Another question from now on (an adapter walk's next entry); the doubt
  // and a question under way stay as they are.
  void Ask(TLineQuestion question);
  // No more checks: a held answer and an open question are dropped.
  void Disarm();

  bool Armed() const { return armed_; }
  // A repetition happened since the line was last known.
  bool InDoubt() const { return inDoubt_; }
  // A question is out and an answer waits for its verdict.
  bool Checking() const { return checking_; }
  // Questions asked since Arm.
  int Questions() const { return questions_; }
  // Still attached to a protocol (none once it is gone or another recheck
  // took its place).
  bool Attached() const { return protocol_ != nullptr; }

  // A repetition the caller counts itself (an answer of a length it did not
  // ask for, sent again): the line is in doubt as after the protocol's own.
  void Repeated() override;

 private:
  // --- the line watch (the protocol's side) ---
  bool HoldsAnswers() const override { return protocol_ && armed_ && inDoubt_ && !checking_; }
  bool Asking() const override { return checking_; }
  bool IsQuestion(uint8_t code, const uint8_t* params, int count) const override;
  bool CanAnswer(const uint8_t* data, int length) const override;
  void Judge(const uint8_t* data, int length, std::function<void()> take) override;
  void Hold(std::function<void()> take, std::vector<uint8_t> frame) override;
  void Withdraw() override;
  void Detached() override { protocol_ = nullptr; }

  void Heard(int16_t length, const char* data);
  bool IsSame(const uint8_t* data, int length) const;

  TZerEdeQZ* protocol_;
  TLineQuestion question_;
  TAnother onAnother_;
  std::function<void()> held_;
  // The held answer's frame, header to sum.
  std::vector<uint8_t> heldFrame_;
  bool armed_ = false;
  bool inDoubt_ = false;
  bool checking_ = false;
  int questions_ = 0;
  // Answers of a question that was withdrawn are told from the current one's.
  uint32_t round_ = 0;
};
