#pragma once
// The write steps of a firmware 4.xx corrector run headless against the
// simulated corrector on a pseudo-terminal (echo on, bytes at a line's pace):
// a screen of controls by name, a host that keeps the log and status, and a
// runner that plays the sequencer's part (a request, its reply, the next
// step) for the step groups under test.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/protocol/NewDevCom.h"
#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/sequencer/WriteStepHost.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace writetest {

using sim::Bytes;

class Screen : public setupdesk::WriteControls {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  std::map<std::string, int, std::less<>> items;
  std::map<std::string, bool, std::less<>> checked;
  std::map<std::string, bool, std::less<>> enabled;
  std::map<std::string, int, std::less<>> positions;
  std::set<std::string, std::less<>> written;
  int year = 2013, month = 3, day = 15;

  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, const std::string& text) override { texts[std::string(name)] = text; }
  int ItemIndex(std::string_view name) const override;
  void SetItemIndex(std::string_view name, int index) override { items[std::string(name)] = index; }
  bool Checked(std::string_view name) const override;
  void SetChecked(std::string_view name, bool on) override { checked[std::string(name)] = on; }
  void SetEnabled(std::string_view name, bool on) override { enabled[std::string(name)] = on; }
  // As the window does: a setting is untouched while it shows what the read
  // (`shown`) or its last accepted write left in it.
  std::map<std::string, std::string, std::less<>> shown;
  std::string ShownOf(std::string_view name) const { return Text(name) + "#" + std::to_string(ItemIndex(name)); }
  bool Untouched(std::string_view name) const override {
    auto it = shown.find(name);
    return it != shown.end() && it->second == ShownOf(name);
  }
  void MarkWritten(std::string_view name) override {
    written.insert(std::string(name));
    shown[std::string(name)] = ShownOf(name);
  }
  void SetPosition(std::string_view name, int p) override { positions[std::string(name)] = p; }
  void Date(std::string_view, int& y, int& m, int& d) const override {
    y = year;
    m = month;
    d = day;
  }
  setupdesk::SAGA8Block_K47 aga8{};
  bool uploadTimer = false;
  std::string moduleFolder;  // "": the program's folder
  const setupdesk::SAGA8Block_K47& Aga8Block() const override { return aga8; }
  void RunUploadTimer(bool run) override { uploadTimer = run; }
  uint32_t UploadSeconds() const override { return 0; }
  std::string ModuleFolder() const override { return moduleFolder; }
};

// One step group as the runner drives it.
struct Group {
  std::function<bool(uint16_t)> owns;
  std::function<setupdesk::StepRequest(setupdesk::WriteStepHost&)> request;
  std::function<void(setupdesk::WriteStepHost&, int, const uint8_t*)> reply;
};
template <class Steps>
Group GroupOf(Steps& steps) {
  return {[](uint16_t s) { return Steps::Owns(s); },
          [&steps](setupdesk::WriteStepHost& h) { return steps.Request(h); },
          [&steps](setupdesk::WriteStepHost& h, int n, const uint8_t* b) { steps.Reply(h, n, b); }};
}

class Host : public setupdesk::WriteStepHost {
 public:
  // A corrector at address 201 with password 4321, its images read into the host.
  explicit Host(uint32_t lineRate = 115200);
  ~Host() override;

  std::shared_ptr<sim::K47v4CorrectorModel> model;
  std::unique_ptr<sim::PtyDevice> device;
  TNewDevCom link;
  TZerEdeQZ_K47 proto;
  setupdesk::CorrectorImages images;
  Screen screen;
  uint16_t step = 0xFFFF;
  uint8_t module = 0;
  uint16_t firmware = 412;
  uint32_t password = 4321;
  uint32_t deviceClock = 800000000;
  uint32_t correctedClock = 800000000;
  int language = 0;
  std::vector<std::string> log;     // the lines in `language`, without the time
  std::vector<std::string> statuses;
  int errorMessages = 0;
  int readsStarted = 0;
  std::vector<Group> groups;
  setupdesk::SettingsWriteTally tally;

  // Copies the model's RAM blocks into the images (what a read leaves).
  void ReadImages();
  // Runs from `first` as the sequencer would: each owned step's request, its
  // reply, until a step no group owns or nothing is sent. False on a stuck
  // exchange (no reply within the wait).
  bool Run(uint16_t first);
  // The model's commands since the last call.
  std::vector<sim::K47v4CorrectorModel::Command> NewCommands();
  bool Logged(const std::string& part) const;

  uint16_t& Step() override { return step; }
  uint8_t ModuleIndex() const override { return module; }
  uint8_t BusModule() const override { return module; }
  uint16_t FirmwareVersion() const override { return firmware; }
  uint32_t AccessPassword() const override { return password; }
  uint32_t DeviceClock() const override { return deviceClock; }
  uint32_t CorrectedClock() const override { return correctedClock; }
  int Language() const override { return language; }
  TZerEdeQZ_K47& Protocol() override { return proto; }
  setupdesk::CorrectorImages& Images() override { return images; }
  setupdesk::WriteControls& Controls() override { return screen; }
  setupdesk::SettingsWriteTally& Tally() override { return tally; }
  void Log(const setupdesk::Text3& text, const std::string& tail) override;
  void Status(const std::string& text) override { statuses.push_back(text); }
  void ErrorMessage() override;
  // The read entry: the read's first step (no group here owns it).
  void StartRead() override {
    ++readsStarted;
    step = 0;
  }
  void ReleaseWriteButton() override { screen.SetChecked("adv_savedata", false); }
  void ReadFlash(uint32_t address, uint8_t count) override { proto.ReadFlashLarge(address, count); }

 private:
  size_t seen_ = 0;
  bool answered_ = false;
  Bytes answer_;
};

Bytes F32(float f);
Bytes F64(double d);
Bytes U32(uint32_t v);
Bytes U16(uint16_t v);

}  // namespace writetest
