#include "setupdesk/sequencer/ReadSteps4xx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "link/k47/K47v4Records.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/ByteOrder.h"
#include "platform/Convert.h"
#include "setupdesk/gas/GasComponents.h"
#include "setupdesk/sequencer/Sequencer.h"

namespace setupdesk::sequencer {

namespace {
constexpr uint16_t kSetupRamAddress = 4608;
constexpr uint16_t kSetupRamRead = 336;  // the image keeps the first 256
constexpr uint16_t kCurrentRamAddress = 0x248;
constexpr uint16_t kCurrentRamRead = 578;
constexpr uint16_t kChunk = 64;

struct FlashRead {
  uint16_t step;
  uint32_t base;    // module 0
  uint32_t stride;  // per module
  uint8_t count;
};
constexpr FlashRead kFlashReads[] = {
    {2, 2740, 372, 80}, {3, 2820, 372, 80}, {4, 2940, 372, 40}, {5, 2900, 372, 20},  {6, 2920, 372, 20},
    {7, 2732, 372, 4},  {8, 2736, 372, 2},  {15, 3516, 332, 72}, {16, 2980, 372, 16}, {17, 2996, 372, 16},
    // The flash keeps the administrator's edit before the operator's; the
    // slots hold the operator's first.
    {18, 3012, 372, 16}, {19, 3044, 372, 16}, {20, 3028, 372, 16}, {21, 9768, 280, 40},
};

const FlashRead* FlashReadOf(uint16_t step) {
  for (const FlashRead& r : kFlashReads)
    if (r.step == step) return &r;
  return nullptr;
}

// A passport text: the answer's bytes up to the first zero byte, or all of them.
std::string AnswerText(const uint8_t* data, int length) {
  return k47v4::FieldText(reinterpret_cast<const char*>(data), size_t(length));
}

// The passport fields the text steps fill, and the edit that shows each.
struct TextStep {
  uint16_t step;
  const char* control;
  size_t offset;  // in SPassport_K47
  size_t size;    // of the field
};
constexpr TextStep kTextSteps[] = {
    {2, "adv_name_object_str", offsetof(SPassport_K47, NameObject), sizeof(SPassport_K47::NameObject)},
    {3, "adv_addr_object_str", offsetof(SPassport_K47, AddressObject), sizeof(SPassport_K47::AddressObject)},
    {4, "adv_counter_str", offsetof(SPassport_K47, NameCounter), sizeof(SPassport_K47::NameCounter)},
    {5, "adv_boss_str", offsetof(SPassport_K47, NameSupplier), sizeof(SPassport_K47::NameSupplier)},
    {6, "adv_user_str", offsetof(SPassport_K47, NameConsumer), sizeof(SPassport_K47::NameConsumer)},
};
}  // namespace

TReadSteps4xx::TReadSteps4xx() {
  pause_.SetSingleShot(true);
  pause_.OnTimer = [this] {
    pause_.SetEnabled(false);
    TSequencer* seq = pausing_;
    pausing_ = nullptr;
    // A break during the pause has made the sequencer idle: nothing follows.
    if (!seq || seq->State().ExchangeStep != 15) return;
    seq->State().ExchangeStep = 16;
    seq->Transf();
    seq->View().SelectLastLogLine();
  };
}

uint32_t TReadSteps4xx::FlashAddress(uint16_t step, uint8_t m) {
  const FlashRead* r = FlashReadOf(step);
  return r ? r->base + r->stride * m : 0;
}

uint8_t TReadSteps4xx::FlashCount(uint16_t step) {
  const FlashRead* r = FlashReadOf(step);
  return r ? r->count : 0;
}

bool TReadSteps4xx::OwnsRequest(uint16_t step) const {
  return step <= 8 || step == 10 || step == 11 || step == 12 || (step >= 14 && step <= 21);
}

bool TReadSteps4xx::OwnsReply(uint16_t step) const {
  return (step >= 2 && step <= 8) || step == 11 || (step >= 14 && step <= 21);
}

void TReadSteps4xx::StartRamRead(TSequencer& seq, uint16_t address, uint16_t count, uint16_t next) {
  RamReadOffset = 0;
  RamReadAddress = address;
  RamReadRemaining = count;
  RamReadChunk = kChunk;
  seq.ReadRam(RamReadAddress, uint8_t(RamReadChunk));
  seq.State().ExchangeStep = next;
}

TRequestEnd TReadSteps4xx::Request(TSequencer& seq) {
  TSequencerState& s = seq.State();
  switch (s.ExchangeStep) {
    case 0:
      seq.Proto().GetDeviceID();
      return TRequestEnd::Sent;
    case 1:
      seq.Proto().GetModuleCounter(s.DeviceType());
      return TRequestEnd::Sent;
    case 10:
      StartRamRead(seq, kSetupRamAddress, kSetupRamRead, 11);
      return TRequestEnd::Sent;
    case 12:
      StartRamRead(seq, kCurrentRamAddress, kCurrentRamRead, 14);
      return TRequestEnd::Sent;
    case 11:
    case 14:
      seq.ReadRam(RamReadAddress, uint8_t(RamReadChunk));
      return TRequestEnd::Sent;
    default:
      break;
  }
  if (const FlashRead* r = FlashReadOf(s.ExchangeStep)) {
    seq.ReadFlash(r->base + r->stride * s.ModuleIndex, r->count);
    return TRequestEnd::Sent;
  }
  return TRequestEnd::NoRequest;  // 9, 13: never set
}

std::function<void()> TReadSteps4xx::ReadRewind(uint16_t step) {
  if (step < 2 || step == 9 || step == 13 || step > 21) return {};
  return [this, address = RamReadAddress, remaining = RamReadRemaining, chunk = RamReadChunk,
          offset = RamReadOffset] {
    RamReadAddress = address;
    RamReadRemaining = remaining;
    RamReadChunk = chunk;
    RamReadOffset = offset;
  };
}

bool TReadSteps4xx::StoreChunk(const uint8_t* data, uint8_t* image, size_t size) {
  // The settings read covers 80 bytes more than its image keeps: they are
  // dropped here.
  if (RamReadOffset < size) std::memcpy(image + RamReadOffset, data, std::min<size_t>(RamReadChunk, size - RamReadOffset));
  RamReadAddress += RamReadChunk;
  RamReadOffset += RamReadChunk;
  RamReadRemaining -= RamReadChunk;
  if (RamReadRemaining < RamReadChunk) RamReadChunk = RamReadRemaining;
  return RamReadRemaining == 0;
}

TReplyEnd TReadSteps4xx::Reply(TSequencer& seq, int length, const uint8_t* data) {
  TSequencerState& s = seq.State();
  TExchangeView& view = seq.View();
  const uint16_t step = s.ExchangeStep;
  // Each step stores exactly what its request asked for: an answer of
  // another length is not this step's, and nothing of it is stored.
  // (A RAM chunk with no RAM read under way has no length to take.)
  const int chunk = RamReadChunk != 0 ? int(RamReadChunk) : -1;
  const int wanted = (step == 11 || step == 14) ? chunk : int(FlashCount(step));
  if (length != wanted) {
    seq.BadAnswer(length, wanted);
    return TReplyEnd::Return;
  }
  for (const TextStep& t : kTextSteps) {
    if (t.step != step) continue;
    const std::string text = AnswerText(data, length);
    std::memcpy(reinterpret_cast<uint8_t*>(&s.Blocks.Passport) + t.offset, data, std::min(size_t(length), t.size));
    if (step == 5) s.SupplierRep = text;
    if (step == 6) s.ConsumerRep = text;
    view.SetControlText(t.control, text);
    seq.GaugeStep();
    s.ExchangeStep = uint16_t(step + 1);
    return TReplyEnd::Continue;
  }
  switch (step) {
    case 7:
      s.Blocks.Passport.SerialSensorPressure = platform::LoadLe32(data);
      seq.GaugeStep();
      s.ExchangeStep = 8;
      break;
    case 8:
      s.Blocks.Passport.DN = platform::LoadLe16(data);
      view.SetControlText("adv_dn_set", std::to_string(s.Blocks.Passport.DN));
      seq.GaugeStep();
      s.ExchangeStep = 10;
      break;
    case 11:
      if (StoreChunk(data, reinterpret_cast<uint8_t*>(&s.Blocks.SetupRam), sizeof s.Blocks.SetupRam))
        s.ExchangeStep = 12;
      seq.GaugeStep();
      break;
    case 14:
      if (StoreChunk(data, reinterpret_cast<uint8_t*>(&s.Blocks.CurrentRam), sizeof s.Blocks.CurrentRam))
        s.ExchangeStep = 15;
      seq.GaugeStep();
      break;
    case 15:
      return Composition(seq, data);
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
      std::memcpy(&s.Blocks.Edits[size_t(step - 16)], data, sizeof(SGasEditRec_K47));
      s.ExchangeStep = uint16_t(step + 1);
      break;
    case 21:
      std::memcpy(&s.Blocks.EventDates, data, sizeof s.Blocks.EventDates);
      s.ExchangeStep = kReadDoneStep;
      seq.ReadEnded();
      view.ViewCurrentData();
      break;
    default:
      break;
  }
  return TReplyEnd::Continue;
}

TReplyEnd TReadSteps4xx::Composition(TSequencer& seq, const uint8_t* data) {
  TSequencerState& s = seq.State();
  TExchangeView& view = seq.View();
  // The collection's poll ends here, whatever started the sequence.
  if (view.IsDown("Start")) {
    view.ViewCurrentDataRepeat();
    s.ExchangeStep = 0;
    view.EnableRepeatTimer();
    return TReplyEnd::Return;
  }
  s.DeviceClock = s.CorrectedClock = s.Blocks.CurrentRam.Clock;
  std::memcpy(&s.Blocks.Composition, data, sizeof s.Blocks.Composition);
  double sum = 0;
  for (float f : s.Blocks.Composition.Fraction) sum += f;
  // A composition from 0.9 to below 1.9 is taken as the corrector's own.
  // (NaN or an overflow counts as not adding up.)
  const bool own = sum + 0.1 >= 1.0 && sum + 0.1 < 2.0;
  // Otherwise the check gas stands in, for the operator to write.
  if (!own) s.Blocks.Composition = CheckGas();
  for (int i = 0; i < 18; ++i)
    view.SetCompositionCell(i + 1, platform::FloatToStrFixed(s.Blocks.Composition.Fraction[i], 10, 6));
  view.StringGrid1Exit();
  if (!own) {
    view.SetEnabled("Panel2", true);
    view.SetEnabled("B302", true);
  }
  pausing_ = &seq;
  pause_.SetEnabled(false);
  pause_.SetEnabled(true);
  return TReplyEnd::Return;
}

}  // namespace setupdesk::sequencer
