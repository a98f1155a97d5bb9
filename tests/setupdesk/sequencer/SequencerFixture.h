#pragma once
// The exchange sequencer without a window: a view that records what the
// steps do to the window, and a protocol on a pseudo-terminal to a
// simulated corrector (9600 bd, echo on, as a wired line).
//
// Testing a step group: put the state the group needs in `state`, register
// the group (RegisterStepGroups does all of them), set ExchangeStep and call
// seq.Transf(), then wait for the step or the view to show the end
// (WaitStep, WaitIdle) and look at the frames the simulated corrector got
// (Requests) and at what landed in `state` and `view`.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/exchange/NewTCPCom.h"
#include "setupdesk/sequencer/ExchangeView.h"
#include "setupdesk/sequencer/Sequencer.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"
#include "support/Scopes.h"

namespace seqtest {

using sim::Bytes;

class RecordingView : public setupdesk::sequencer::TExchangeView {
 public:
  std::vector<std::string> log;
  std::vector<std::string> report;
  std::string status = "old status";
  int gauge = 0;
  bool gaugeVisible = false;
  int selects = 0;  // SelectLastLogLine calls
  std::map<std::string, std::string> texts;
  std::map<std::string, bool> down, enabled, visible, checked;
  std::map<int, std::string> grid;
  int viewCurrentData = 0, viewCurrentDataRepeat = 0, gridExit = 0, repeatTimer = 0;
  std::set<std::string> untouched;  // settings still showing what the read put there
  bool Untouched(const std::string& name) const override { return untouched.count(name) != 0; }
  int gatewayState = 1;
  bool portOpen = true;
  // Runs when a report line is added (a test changes the world mid-sequence).
  std::function<void(const std::string&)> onReport;

  void AddLogLine(const std::string& message) override { log.push_back(message); }
  void SelectLastLogLine() override { ++selects; }
  void ClearReport() override { report.clear(); }
  void AddReportLine(const std::string& line) override {
    report.push_back(line);
    if (onReport) onReport(line);
  }
  int ReportLines() const override { return int(report.size()); }
  void CutReport(int lines) override {
    if (lines >= 0 && size_t(lines) < report.size()) report.resize(size_t(lines));
  }
  void SetStatusText(const std::string& text) override { status = text; }
  int GaugeProgress() const override { return gauge; }
  void SetGaugeProgress(int progress) override { gauge = progress; }
  void ShowGauge(bool on) override { gaugeVisible = on; }
  mutable std::set<std::string> textsRead;  // every control whose text was read
  std::string ControlText(const std::string& name) const override {
    textsRead.insert(name);
    auto it = texts.find(name);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetControlText(const std::string& name, const std::string& text) override { texts[name] = text; }
  bool IsDown(const std::string& name) const override {
    auto it = down.find(name);
    return it != down.end() && it->second;
  }
  void SetDown(const std::string& name, bool on) override { down[name] = on; }
  void SetEnabled(const std::string& name, bool on) override { enabled[name] = on; }
  void SetVisible(const std::string& name, bool on) override { visible[name] = on; }
  void SetChecked(const std::string& name, bool on) override { checked[name] = on; }
  void SetCompositionCell(int row, const std::string& text) override { grid[row] = text; }
  int GatewayState() const override { return gatewayState; }
  bool PortOpen() const override { return portOpen; }
  void ViewCurrentData() override { ++viewCurrentData; }
  void ViewCurrentDataRepeat() override { ++viewCurrentDataRepeat; }
  void StringGrid1Exit() override { ++gridExit; }
  // The collection's period and what its timer does when the sequencer
  // starts it (a test that runs the collection over periods).
  int periodMs = 0;
  std::function<void()> onRepeatTimer;
  void EnableRepeatTimer() override {
    ++repeatTimer;
    if (onRepeatTimer) onRepeatTimer();
  }
  int CollectionPeriodMs() const override { return IsDown("Start") ? periodMs : 0; }
  // The parameter pages the write steps read (none: nothing typed).
  setupdesk::WriteControls* controls = nullptr;
  setupdesk::WriteControls* ParameterControls() override { return controls; }
  // The collection ended by the sequencer, as its stop button ends it.
  int collectionStops = 0;
  void StopCollection() override {
    ++collectionStops;
    down["Start"] = false;
  }

  // What the older firmware's sequencer uses besides.
  std::map<std::string, int> items, positions;
  std::map<std::string, int> blackened;  // SetFontBlack calls by control
  std::map<std::string, std::array<int, 3>> dates;  // day, month, year
  int viewCurrentDataV3xx = 0;
  std::function<void()> onViewCurrentDataV3xx;
  int ItemIndex(const std::string& name) const override {
    auto it = items.find(name);
    return it == items.end() ? -1 : it->second;
  }
  void SetFontBlack(const std::string& name) override { ++blackened[name]; }
  void SetPosition(const std::string& name, int position) override { positions[name] = position; }
  bool DateOf(const std::string& name, int& day, int& month, int& year) const override {
    auto it = dates.find(name);
    if (it == dates.end()) return false;
    day = it->second[0];
    month = it->second[1];
    year = it->second[2];
    return true;
  }
  void ViewCurrentDataV3xx() override {
    ++viewCurrentDataV3xx;
    if (onViewCurrentDataV3xx) onViewCurrentDataV3xx();
  }
};

// A request the corrector received: its command code and parameters.
struct Sent {
  uint8_t code;
  uint32_t address;  // RAM or flash address (0 for other commands)
  uint32_t count;    // bytes asked (0 for other commands)
  bool operator==(const Sent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Sent& s);

// The sequencer with its step groups on a simulated corrector.
struct Sequencer : ::testing::Test {
  testsupport::ScaledTime scale{1.0};
  std::shared_ptr<sim::K47v4CorrectorModel> model;
  std::unique_ptr<sim::PtyDevice> device;
  TNewTCPCom link;
  TZerEdeQZ_K47 proto;
  setupdesk::sequencer::TSequencerState state;
  RecordingView view;
  std::unique_ptr<setupdesk::sequencer::TSequencer> seq;

  Sequencer() : Sequencer(DefaultModel()) {}
  explicit Sequencer(std::shared_ptr<sim::InstrumentModel> instrument, bool pace = true);
  ~Sequencer() override;
  static std::shared_ptr<sim::K47v4CorrectorModel> DefaultModel();

  // The window as after a whole read of a firmware 4.12 corrector at
  // address 201, in Russian, the link's time-out `timeOutMs`.
  void ReadFirmware4xxCorrector(int timeOutMs) {
    state.Language = 1;
    state.DeviceIdentity.TypeDevice = 0x0B01;
    state.DeviceIdentity.VersionDevice = 412;
    state.DeviceDataRead = true;
    proto.SetTimeOut(timeOutMs);
    view.texts["adv_net_adr"] = "201";
    view.texts["adv_TimeOut"] = std::to_string(timeOutMs);
  }
  sim::FrameSlave& Slave() { return device->Slave(); }
  // The requests the corrector got, in order, each once: a copy the link
  // sent again after a time-out or a bad answer is left out, as many copies
  // as it reported repetitions. A loaded machine can stall an answer past
  // the line's guard and make the link ask again; that is the link's rule,
  // not a step of the sequence. With no repetition every frame is counted.
  std::vector<Sent> Requests();
  // Every frame that reached the corrector, copies included.
  size_t FramesSent() { return Slave().Frames(sim::LogEntry::kFromMaster).size(); }
  bool WaitStep(uint16_t step, int ms = 20000);
  // Runs the event loop until the corrector has got `count` requests (as
  // Requests() counts them).
  bool WaitRequests(size_t count, int ms = 5000);
  // Runs the event loop until `count` frames, copies included, went out.
  bool WaitFrames(size_t count, int ms = 5000);
  bool WaitIdle(int ms = 20000) { return WaitStep(0xFFFF, ms); }
  // Runs the event loop until nothing more goes out: no request has come
  // while every timer of up to `quietMs` armed before (a time-out) and then
  // every one it armed (a repetition's send delay) fired, once the corrector
  // has taken in all that was sent, so Requests() holds every request sent.
  void Settle(int quietMs = 300);
  // The corrector has taken in every byte sent so far (see PtyDevice::Drain).
  bool LineDrained() { return device->Drain(); }
  // Repetitions the link reported so far (counted beside the sequencer's
  // own handler).
  int repetitions = 0;
  // Log lines that begin with `prefix`, and the whole log, a line each.
  size_t Said(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& l : view.log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::string LogText() const {
    std::string all;
    for (const std::string& l : view.log) all += l + "\n";
    return all;
  }
};

}  // namespace seqtest
