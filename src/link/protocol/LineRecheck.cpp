#include "link/protocol/LineRecheck.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/SIDDevice.h"

namespace {

template <typename T>
bool Whole(const uint8_t* data, int length, T& out) {
  std::memset(&out, 0, sizeof out);
  if (!data || length <= 0) return false;
  std::memcpy(&out, data, std::min<size_t>(size_t(length), sizeof out));
  return size_t(length) >= sizeof out;
}

}  // namespace

TLineRecheck::TLineRecheck(TZerEdeQZ& protocol) : protocol_(&protocol) { protocol.AttachRecheck(this); }

TLineRecheck::~TLineRecheck() {
  if (protocol_) protocol_->DetachRecheck(this);
}

TLineQuestion TLineRecheck::Identification(uint32_t id, uint32_t serial) {
  TLineQuestion q;
  q.Code = 0x0F;
  // The identification's data, as GetDeviceID takes it: the record without
  // its address byte.
  q.AnswerLength = int(sizeof(SIDDevice)) - 1;
  q.SumTested = true;
  q.Same = [id, serial](const uint8_t* data, int length) {
    SIDDevice d;
    Whole(data, length, d);
    return length >= int(sizeof d) - 1 && d.IDDevice == id && d.SerialDevice == serial;
  };
  q.Found = [](const uint8_t* data, int length) {
    SIDDevice d;
    Whole(data, length, d);
    return TLineFound{d.SerialDevice, d.IDDevice};
  };
  return q;
}

TLineQuestion TLineRecheck::ModuleInformation(uint8_t entry, const SModuleInfoRAM& expected) {
  TLineQuestion q;
  q.Code = 0x81;
  q.Params = {entry};
  q.AnswerLength = -1;
  q.SumTested = true;
  q.Same = [expected](const uint8_t* data, int length) {
    SModuleInfoRAM m;
    if (!Whole(data, length, m)) return false;
    return m.TypeDevice == expected.TypeDevice && m.IDDevice == expected.IDDevice &&
           m.SerialDevice == expected.SerialDevice && m.pFlash == expected.pFlash;
  };
  q.Found = [](const uint8_t* data, int length) {
    SModuleInfoRAM m;
    Whole(data, length, m);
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

void TLineRecheck::Hold(std::function<void()> take) {
  if (!protocol_) {
    take();
    return;
  }
  held_ = std::move(take);
  checking_ = true;
  ++questions_;
  const uint32_t round = ++round_;
  protocol_->AskLine(question_.Code, question_.Params, question_.AnswerLength, question_.SumTested,
                     [this, round](int16_t length, char* data) {
                       if (round == round_ && checking_) Heard(length, data);
                     });
}

void TLineRecheck::Withdraw() {
  held_ = nullptr;
  checking_ = false;
  ++round_;
}

bool TLineRecheck::IsQuestion(uint8_t code, const uint8_t* params, int count) const {
  return code == question_.Code && count == int(question_.Params.size()) &&
         std::equal(question_.Params.begin(), question_.Params.end(), params);
}

void TLineRecheck::Heard(int16_t length, const char* data) {
  checking_ = false;
  std::function<void()> take = std::move(held_);
  held_ = nullptr;
  Judge(reinterpret_cast<const uint8_t*>(data), length, std::move(take));
}

void TLineRecheck::Judge(const uint8_t* bytes, int length, std::function<void()> take) {
  if (question_.Same && question_.Same(bytes, length)) {
    inDoubt_ = false;
    if (take) take();
    return;
  }
  // Another instrument: what it answered to the caller's request is never
  // handed on.
  const TLineFound found = question_.Found ? question_.Found(bytes, length) : TLineFound{};
  const TAnother another = onAnother_;
  if (another) another(found);
}
