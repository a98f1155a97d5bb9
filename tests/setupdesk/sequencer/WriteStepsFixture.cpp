/*
 * Drives write steps against a simulated corrector on a pseudo-terminal. The constructor builds
 * model, device, link and protocol, opens the link and then fills the images from the model's RAM.
 * Run passes control between the step groups and the protocol: a group's request sends, the
 * receive callback stores the answer, and the group's reply gets it. Steps move on by changing the
 * shared step number.
 */
#include "WriteStepsFixture.h"

#include <cstring>

#include "link/k47/K47CorrectorBlocks.h"
#include "support/EventLoop.h"

namespace writetest {

std::string Screen::Text(std::string_view name) const {
  auto it = texts.find(name);
  return it == texts.end() ? std::string() : it->second;
}
int Screen::ItemIndex(std::string_view name) const {
  auto it = items.find(name);
  return it == items.end() ? -1 : it->second;
}
bool Screen::Checked(std::string_view name) const {
  auto it = checked.find(name);
  return it != checked.end() && it->second;
}

Host::Host(uint32_t lineRate)
    : model(std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 1, 7), 201)) {
  model->ConfiguratorPassword = 4321;
  model->ModuleCount = 2;
  device = std::make_unique<sim::PtyDevice>(model);
  device->Slave().SetEcho(true);
  if (lineRate != 0) device->SetLineRate(lineRate);
  link.SetCommNet(device->Path());
  proto.SetDeviceComm(&link);
  proto.WorkType = wtNet9600;
  proto.SetMasterNetAddress(240);
  proto.SetSlaveNetAddress(201);
  proto.Receiving_back = true;
  proto.SetTimeOut(3000);
  proto.SetTimePackage(2);
  proto.NullByteEnabled = false;
  proto.OnRepetition = [this](int32_t c) {
    if (c >= 20) proto.BreakTransmit();
  };
  proto.OnReceiveExecuted = [this](int16_t n, char* b) {
    // The bytes are copied because Run hands them to the group's reply only after this callback
    // has returned.
    answer_.assign(reinterpret_cast<uint8_t*>(b), reinterpret_cast<uint8_t*>(b) + n);
    answered_ = true;
  };
  proto.Initialization();
  link.SetOpen(true);
  ReadImages();
}

Host::~Host() {
  proto.BreakTransmit();
  link.SetOpen(false);
}

void Host::ReadImages() {
  model->Change([&] {
    std::memcpy(&images.SetupRam, &model->Ram[k47blocks::kSetupRamAddress], sizeof images.SetupRam);
    std::memcpy(&images.CurrentRam, &model->Ram[k47blocks::kCurrentRamAddress], sizeof images.CurrentRam);
  });
}

bool Host::Run(uint16_t first) {
  step = first;
  // The bound ends a chain of steps that never finishes, such as a skipped step that leaves the
  // number unchanged; Run then returns false.
  for (int guard = 0; guard < 2000; ++guard) {
    const Group* g = nullptr;
    // With no break here, the last group in the list wins when several own the step.
    for (const Group& candidate : groups)
      if (candidate.owns(step)) g = &candidate;
    if (!g) return true;
    // Cleared before the request, so an earlier answer cannot end the wait for this one.
    answered_ = false;
    const setupdesk::StepRequest r = g->request(*this);
    if (r == setupdesk::StepRequest::kSkipped) continue;
    if (r == setupdesk::StepRequest::kNone) return true;
    if (!testsupport::WaitUntil([&] { return answered_; }, 15000)) return false;
    g->reply(*this, int(answer_.size()), answer_.data());
  }
  return false;
}

std::vector<sim::K47v4CorrectorModel::Command> Host::NewCommands() {
  std::vector<sim::K47v4CorrectorModel::Command> out;
  model->Change([&] {
    // With 5 commands seen and 7 now held, this copies indexes 5 and 6. Commands must not shrink
    // between calls.
    out.assign(model->Commands.begin() + long(seen_), model->Commands.end());
    seen_ = model->Commands.size();
  });
  return out;
}

bool Host::Logged(const std::string& part) const {
  for (const std::string& l : log)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

void Host::Log(const setupdesk::Text3& text, const std::string& tail) {
  if (const char* t = Pick(text, uint16_t(language))) log.push_back(t + tail);
}

void Host::ErrorMessage() {
  ++errorMessages;
  Log({" No access: Invalid password.", " Нет доступа: Неверен пароль. ", " Нема доступу: невiрный пароль."}, "");
  // Run ends with true here unless a group owns 0xFFFF, so a refusal shows in errorMessages and
  // the log, not in Run's result.
  step = 0xFFFF;
  ReleaseWriteButton();
}

template <class T>
static Bytes BytesOf(T v) {
  Bytes b(sizeof v);
  // Bytes keep the host's order: 0x1234 gives 34 12 on a little-endian machine.
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}
Bytes F32(float f) { return BytesOf(f); }
Bytes F64(double d) { return BytesOf(d); }
Bytes U32(uint32_t v) { return BytesOf(v); }
Bytes U16(uint16_t v) { return BytesOf(v); }

}  // namespace writetest
