/*
 * Holds back an answer that follows a repetition until a question of its own has shown which
 * instrument is on the line. Repeated sets the doubt, Hold stores the answer and sends the
 * question, and Heard passes the reply to Judge, which either releases the answer or reports
 * another instrument. Arm must come first, since Repeated does nothing while unarmed. Withdraw
 * drops what is held, and the round number keeps a late reply from being taken for the current
 * one.
 */
#include "link/protocol/LineRecheck.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/SIDDevice.h"

namespace {

// The identification's data count, its length byte (the address byte
// follows the data, and the record takes it too).
constexpr int kIdentificationData = int(sizeof(SIDDevice)) - 1;

// A short or null answer leaves the rest zero, and bytes past the record's 20 are cut off.
SModuleInfoRAM ModuleInfoOf(const uint8_t* data, int length) {
  SModuleInfoRAM m;
  std::memset(&m, 0, sizeof m);
  if (data && length > 0) std::memcpy(&m, data, std::min<size_t>(size_t(length), sizeof m));
  return m;
}

}  // namespace

TLineRecheck::TLineRecheck(TZerEdeQZ& protocol) : protocol_(&protocol) { protocol.AttachLineWatch(this); }

TLineRecheck::~TLineRecheck() {
  if (protocol_) protocol_->DetachLineWatch(this);
}

TLineQuestion TLineRecheck::Identification(uint32_t id, uint32_t serial) {
  TLineQuestion q;
  q.Code = 0x0F;
  // Taken as every identification answer is: its data at their fixed length,
  // whatever the length byte says.
  q.AnswerLength = kIdentificationData;
  q.Length = kIdentificationData;
  q.SumTested = true;
  const SIDDevice known = KnownInstrument(id, serial);
  q.Same = [known](const uint8_t* data, int) {
    return SameInstrument(known, TZerEdeQZ::IdentificationOf(reinterpret_cast<const char*>(data)));
  };
  q.Found = [](const uint8_t* data, int) {
    const SIDDevice d = TZerEdeQZ::IdentificationOf(reinterpret_cast<const char*>(data));
    return TLineFound{d.SerialDevice, d.IDDevice};
  };
  return q;
}

TLineQuestion TLineRecheck::ModuleInformation(uint8_t entry, const SModuleInfoRAM& expected) {
  TLineQuestion q;
  q.Code = 0x81;
  q.Params = {entry};
  q.AnswerLength = -1;
  q.Length = int(sizeof(SModuleInfoRAM));
  q.SumTested = true;
  q.Same = [expected](const uint8_t* data, int length) {
    if (length != int(sizeof(SModuleInfoRAM))) return false;
    const SModuleInfoRAM m = ModuleInfoOf(data, length);
    // The flash base counts too: the same corrector stored at another pFlash is another entry.
    return SameInstrument(KnownInstrument(expected.IDDevice, expected.SerialDevice, expected.TypeDevice),
                          KnownInstrument(m.IDDevice, m.SerialDevice, m.TypeDevice)) &&
           m.pFlash == expected.pFlash;
  };
  q.Found = [](const uint8_t* data, int length) {
    const SModuleInfoRAM m = ModuleInfoOf(data, length);
    return TLineFound{m.SerialDevice, m.IDDevice};
  };
  return q;
}

void TLineRecheck::Arm(TLineQuestion question, TAnother onAnother) {
  Withdraw();
  question_ = std::move(question);
  onAnother_ = std::move(onAnother);
  armed_ = true;
  inDoubt_ = false;
  questions_ = 0;
}

void TLineRecheck::Ask(TLineQuestion question) { question_ = std::move(question); }

void TLineRecheck::Disarm() {
  Withdraw();
  armed_ = false;
  inDoubt_ = false;
}

void TLineRecheck::Repeated() {
  if (armed_) inDoubt_ = true;
}

void TLineRecheck::Hold(std::function<void()> take, std::vector<uint8_t> frame) {
  if (!protocol_) {
    take();
    return;
  }
  held_ = std::move(take);
  heldFrame_ = std::move(frame);
  // From here on HoldsAnswers is false, so the question's own answer is not held in its turn.
  checking_ = true;
  ++questions_;
  const uint32_t round = ++round_;
  protocol_->AskLine(question_.Code, question_.Params, question_.AnswerLength, question_.SumTested,
                     [this, round](int16_t length, char* data) {
                       // Withdraw and a later Hold both raise round_, so a reply to round 5 is
                       // ignored once the count stands at 6.
                       if (round == round_ && checking_) Heard(length, data);
                     });
}

void TLineRecheck::Withdraw() {
  held_ = nullptr;
  heldFrame_.clear();
  checking_ = false;
  ++round_;
}

bool TLineRecheck::IsQuestion(uint8_t code, const uint8_t* params, int count) const {
  // The count is compared before std::equal, which reads as many bytes of params as the question
  // has.
  return code == question_.Code && count == int(question_.Params.size()) &&
         std::equal(question_.Params.begin(), question_.Params.end(), params);
}

bool TLineRecheck::IsSame(const uint8_t* data, int length) const {
  return question_.Same && question_.Same(data, length);
}

bool TLineRecheck::CanAnswer(const uint8_t* data, int length) const {
  if (IsSame(data, length)) return true;
  if (length != question_.Length) return false;
  // The held answer's own bytes again: the late answer to a copy of the
  // request that was held, whatever its length.
  const size_t frame = size_t(length) + 5;
  // A frame is its data plus 5 bytes, so 14 data bytes make 19. The size test comes first and
  // keeps index 1 and the data range inside heldFrame_.
  const bool copy = heldFrame_.size() == frame && heldFrame_[1] == length &&
                    std::equal(heldFrame_.begin() + 2, heldFrame_.begin() + 2 + length, data);
  return !copy;
}

void TLineRecheck::Heard(int16_t length, const char* data) {
  checking_ = false;
  // The held state is emptied before Judge runs, since take may start a request whose answer is
  // held again.
  std::function<void()> take = std::move(held_);
  held_ = nullptr;
  heldFrame_.clear();
  Judge(reinterpret_cast<const uint8_t*>(data), uint8_t(length), std::move(take));
}

void TLineRecheck::Judge(const uint8_t* bytes, int length, std::function<void()> take) {
  if (IsSame(bytes, length)) {
    // Cleared before take, so the answer to a request take sends is not held without a new
    // repetition.
    inDoubt_ = false;
    if (take) take();
    return;
  }
  // Another instrument: what it answered to the caller's request is never
  // handed on.
  const TLineFound found = question_.Found ? question_.Found(bytes, length) : TLineFound{};
  // A copy, since the handler may call Arm, which replaces onAnother_ while it runs.
  const TAnother another = onAnother_;
  if (another) another(found);
}
