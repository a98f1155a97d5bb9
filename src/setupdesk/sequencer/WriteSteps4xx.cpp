/*
 * Carries the sequencer's write steps to the step groups that run them. Each request or reply
 * builds a short-lived host over the sequencer, picks the group that owns the current step, and
 * lets that group work through the host. What must last from a request to its reply, such as the
 * step number and the tally, stays in the sequencer's state, because the host goes when the call
 * returns.
 */
#include "setupdesk/sequencer/WriteSteps4xx.h"

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/sequencer/Sequencer.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk::sequencer {

namespace {

// Controls of a view without parameter pages: nothing chosen, nothing typed.
class NoControls : public WriteControls {
 public:
  std::string Text(std::string_view) const override { return std::string(); }
  void SetText(std::string_view, const std::string&) override {}
  // With -1 the method step 1009 counts as no method chosen and goes on to step 100 without
  // sending.
  int ItemIndex(std::string_view) const override { return -1; }
  void SetItemIndex(std::string_view, int) override {}
  bool Checked(std::string_view) const override { return false; }
  void SetChecked(std::string_view, bool) override {}
  void SetEnabled(std::string_view, bool) override {}
  void MarkWritten(std::string_view) override {}
  void SetPosition(std::string_view, int) override {}
  // The outputs need a valid date, since step 1006 sends the year as an offset from 2000: 2000
  // gives 0.
  void Date(std::string_view, int& y, int& m, int& d) const override {
    y = 2000;
    m = d = 1;
  }
  const SAGA8Block_K47& Aga8Block() const override { return block_; }
  void RunUploadTimer(bool) override {}
  uint32_t UploadSeconds() const override { return 0; }
  std::string ModuleFolder() const override { return std::string(); }

 private:
  // A member, because Aga8Block() hands out a reference that must stay valid as long as these
  // controls do.
  SAGA8Block_K47 block_{};
};

// The sequencer as the write steps see it.
class SequencerHost : public WriteStepHost {
 public:
  explicit SequencerHost(TSequencer& seq) : seq_(seq), state_(seq.State()) {
    // The view may give no controls. The pointer then refers to this object's own none_, so a host
    // must not be copied or moved: the copy would still point into the first one.
    controls_ = seq.View().ParameterControls();
    if (!controls_) controls_ = &none_;
  }
  // A reference into the sequencer's state: a step group moves the sequence on by assigning to it.
  uint16_t& Step() override { return state_.ExchangeStep; }
  uint8_t ModuleIndex() const override { return state_.ModuleIndex; }
  uint8_t BusModule() const override { return state_.BusModule; }
  uint16_t FirmwareVersion() const override { return state_.FirmwareVersion(); }
  uint32_t AccessPassword() const override { return state_.AccessPassword; }
  uint32_t DeviceClock() const override { return state_.DeviceClock; }
  uint32_t CorrectedClock() const override { return state_.CorrectedClock; }
  int Language() const override { return state_.Language; }
  TZerEdeQZ_K47& Protocol() override { return seq_.Proto(); }
  CorrectorImages& Images() override { return state_.Blocks; }
  WriteControls& Controls() override { return *controls_; }
  SettingsWriteTally& Tally() override { return state_.WriteTally; }
  void Log(const Text3& text, const std::string& tail) override { seq_.Log(text, tail); }
  void Status(const std::string& text) override { seq_.View().SetStatusText(text); }
  void ErrorMessage() override { seq_.ErrorMessage(); }
  void ReleaseWriteButton() override { seq_.View().SetDown("adv_savedata", false); }
  void StartRead() override { seq_.StartRead(); }
  void ReadFlash(uint32_t address, uint8_t count) override { seq_.ReadFlash(address, count); }
  void WhenLineLets(std::function<void(WriteStepHost&)> end) override {
    // The closure takes the sequencer and not this host, which may be gone when the closure runs.
    // It builds a new host for the end, so the sequencer must outlive the wait.
    seq_.HandOn([&seq = seq_, end = std::move(end)] {
      SequencerHost host(seq);
      end(host);
      seq.View().SelectLastLogLine();
    });
  }

 private:
  TSequencer& seq_;
  TSequencerState& state_;
  WriteControls* controls_ = nullptr;
  NoControls none_;
};

}  // namespace

// Keep this list equal to the chains in Request and Reply. A step claimed here but absent there
// would send nothing and end as Stay.
bool TWriteSteps4xx::Owns(uint16_t step) {
  return SettingsWriteSteps::Owns(step) || WriteHeadSteps::Owns(step) || ClockSteps::Owns(step) ||
         MethodCheckSteps::Owns(step) || Aga8BlockSteps::Owns(step) || PassportTextSteps::Owns(step) ||
         ModuleUploadSteps::Owns(step);
}

TRequestEnd TWriteSteps4xx::Request(TSequencer& seq) {
  SequencerHost host(seq);
  // A copy, so the group is chosen by the step at entry even though the group may change the step
  // while it runs.
  const uint16_t step = host.Step();
  StepRequest end = StepRequest::kNone;
  if (SettingsWriteSteps::Owns(step)) end = Settings.Request(host);
  else if (WriteHeadSteps::Owns(step)) end = Head.Request(host);
  else if (ClockSteps::Owns(step)) end = Clock.Request(host);
  else if (MethodCheckSteps::Owns(step)) end = MethodCheck.Request(host);
  else if (Aga8BlockSteps::Owns(step)) end = Aga8Block.Request(host);
  else if (PassportTextSteps::Owns(step)) end = PassportTexts.Request(host);
  else if (ModuleUploadSteps::Owns(step)) end = ModuleUpload.Request(host);
  switch (end) {
    case StepRequest::kSent:
      // The step is read again after the group ran. For 1001 still waiting for its reply, the
      // field noted is the text of adv_xa_text.
      writes::NoteSending(host, FieldOf(host, host.Step()));
      return TRequestEnd::Sent;
    // The group has already moved the step. With adv_exe cleared, 1006 becomes 1007, and Again has
    // 1007 requested next.
    case StepRequest::kSkipped: return TRequestEnd::Again;
    case StepRequest::kNone: break;
  }
  return TRequestEnd::Stay;
}

std::string TWriteSteps4xx::FieldOf(WriteStepHost& host, uint16_t step) {
  if (SettingsWriteSteps::Owns(step)) return SettingsWriteSteps::Field(host, step);
  if (WriteHeadSteps::Owns(step)) return WriteHeadSteps::Field(host, step);
  if (Aga8BlockSteps::Owns(step)) return Aga8BlockSteps::Field(host, step);
  if (PassportTextSteps::Owns(step)) return PassportTextSteps::Field(host, step);
  // Clock, method check and module upload steps name no field.
  return std::string();
}

// The request left its step in place, so the same group gets the answer, and that group moves the
// step on: 1012 goes to 100 once the sum is read.
TReplyEnd TWriteSteps4xx::Reply(TSequencer& seq, int length, const uint8_t* data) {
  SequencerHost host(seq);
  const uint16_t step = host.Step();
  if (SettingsWriteSteps::Owns(step)) Settings.Reply(host, length, data);
  else if (WriteHeadSteps::Owns(step)) Head.Reply(host, length, data);
  else if (ClockSteps::Owns(step)) Clock.Reply(host, length, data);
  else if (MethodCheckSteps::Owns(step)) MethodCheck.Reply(host, length, data);
  else if (Aga8BlockSteps::Owns(step)) Aga8Block.Reply(host, length, data);
  else if (PassportTextSteps::Owns(step)) PassportTexts.Reply(host, length, data);
  else if (ModuleUploadSteps::Owns(step)) ModuleUpload.Reply(host, length, data);
  // Returned for a refusal too: the group deals with that itself, as the head steps do through
  // ErrorMessage.
  return TReplyEnd::Continue;
}

}  // namespace setupdesk::sequencer
