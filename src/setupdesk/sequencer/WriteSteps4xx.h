#pragma once
// The write step groups of a firmware 4.xx corrector as one group of the
// sequencer: settings (100-107, 150-173), method check (200, 201), AGA8-92DC
// block (300-302), write head (1000-1012), passport texts (1050-1056), clock
// (1150, 1151) and calculation-module upload (7000, 7001). Each runs through
// WriteStepHost, which this group makes of the sequencer and its view.
#include <memory>
#include <string>

#include "setupdesk/sequencer/Aga8BlockSteps.h"
#include "setupdesk/sequencer/ClockSteps.h"
#include "setupdesk/sequencer/MethodCheckSteps.h"
#include "setupdesk/sequencer/ModuleUploadSteps.h"
#include "setupdesk/sequencer/PassportTextSteps.h"
#include "setupdesk/sequencer/SettingsWriteSteps.h"
#include "setupdesk/sequencer/StepGroup.h"
#include "setupdesk/sequencer/WriteHeadSteps.h"

namespace setupdesk::sequencer {

class TWriteSteps4xx : public TStepGroup {
 public:
  bool OwnsRequest(uint16_t step) const override { return Owns(step); }
  bool OwnsReply(uint16_t step) const override { return Owns(step); }
  TRequestEnd Request(TSequencer& seq) override;
  TReplyEnd Reply(TSequencer& seq, int length, const uint8_t* data) override;
  void ExchangeStarted() override { Clock.ExchangeStarted(); }

  SettingsWriteSteps Settings;
  WriteHeadSteps Head;
  ClockSteps Clock;
  MethodCheckSteps MethodCheck;
  Aga8BlockSteps Aga8Block;
  PassportTextSteps PassportTexts;
  ModuleUploadSteps ModuleUpload;

 private:
  static bool Owns(uint16_t step);
  // What a stopped write calls the field the request of `step` writes
  // ("" for a step that names none): said as not confirmed when the writes
  // stop before its verdict.
  static std::string FieldOf(WriteStepHost& host, uint16_t step);
};

}  // namespace setupdesk::sequencer
