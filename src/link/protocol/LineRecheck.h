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
// Use (one recheck per protocol object; either may be destroyed first):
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
// `Found` names.
struct TLineQuestion {
  uint8_t Code = 0x0F;
  std::vector<uint8_t> Params;
  int AnswerLength = -1;
  bool SumTested = true;
  std::function<bool(const uint8_t* data, int length)> Same;
  std::function<TLineFound(const uint8_t* data, int length)> Found;
};

class TLineRecheck {
 public:
  using TAnother = std::function<void(const TLineFound& found)>;

  explicit TLineRecheck(TZerEdeQZ& protocol);
  ~TLineRecheck();
  TLineRecheck(const TLineRecheck&) = delete;
  TLineRecheck& operator=(const TLineRecheck&) = delete;

  // The identification (0x0F): the same instrument has this ID and serial.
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

  // --- the protocol's side (TZerEdeQZ calls these) ---
  // A repetition of the protocol.
  void Repeated();
  // True when the next answer must wait for the question.
  bool HoldsAnswers() const { return armed_ && inDoubt_ && !checking_; }
  // Holds the answer (`take` delivers it as it came) and asks the question.
  void Hold(std::function<void()> take);
  // The request answered is the question itself (its code and parameters):
  // its answer is judged as the question's would be, at no extra cost.
  bool IsQuestion(uint8_t code, const uint8_t* params, int count) const;
  // Judges `data` as the question's answer: the same instrument gets `take`
  // run, another OnAnother.
  void Judge(const uint8_t* data, int length, std::function<void()> take);
  // The exchange was stopped (BreakTransmit), or the caller started a
  // request of its own meanwhile: the held answer and the question go.
  void Withdraw();
  // The protocol object is being destroyed.
  void ProtocolGone() { protocol_ = nullptr; }

 private:
  void Heard(int16_t length, const char* data);

  TZerEdeQZ* protocol_;
  TLineQuestion question_;
  TAnother onAnother_;
  std::function<void()> held_;
  bool armed_ = false;
  bool inDoubt_ = false;
  bool checking_ = false;
  int questions_ = 0;
  // Answers of a question that was withdrawn are told from the current one's.
  uint32_t round_ = 0;
};
