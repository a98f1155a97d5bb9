#pragma once
// What the write steps of a firmware 4.xx corrector need: the sequencer's
// state, the protocol component, the device images, the log and status bar
// (WriteStepHost, which the sequencer gives), and the window's parameter
// controls by name with the few things of the window the frame's view does
// not carry (WriteControls). Tests give headless ones, so the steps run
// against a simulated corrector without widgets.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "setupdesk/exchange/CorrectorImages.h"
#include "setupdesk/exchange/Text3.h"
#include "setupdesk/gas/Aga8Block.h"
#include "setupdesk/sequencer/SettingsWriteTally.h"

class TZerEdeQZ_K47;

namespace setupdesk {

// The parameter controls, by the window's control names. Texts are UTF-8.
class WriteControls {
 public:
  virtual ~WriteControls() = default;
  // An edit's, label's or combo's text; "" for a control the window lacks.
  virtual std::string Text(std::string_view name) const = 0;
  virtual void SetText(std::string_view name, const std::string& text) = 0;
  // A combo's selected item, -1 for none.
  virtual int ItemIndex(std::string_view name) const = 0;
  virtual void SetItemIndex(std::string_view name, int index) = 0;
  virtual bool Checked(std::string_view name) const = 0;
  virtual void SetChecked(std::string_view name, bool checked) = 0;
  virtual void SetEnabled(std::string_view name, bool enabled) = 0;
  // Clears the marking of a changed value (the red font); what the control
  // shows now stands as the corrector's value.
  virtual void MarkWritten(std::string_view name) = 0;
  // Whether a setting's control still shows what the display put into it
  // after the read: the operator did not change it, and its shown value,
  // rounded or converted, must not be written. False for a control the
  // display never filled.
  virtual bool Untouched(std::string_view /*name*/) const { return false; }
  // A progress bar's or track bar's position.
  virtual void SetPosition(std::string_view name, int position) = 0;
  // A date picker's date.
  virtual void Date(std::string_view name, int& year, int& month, int& day) const = 0;

  // The AGA8-92DC block the window last computed.
  virtual const SAGA8Block_K47& Aga8Block() const = 0;
  // The one-second timer of a module upload: started (seconds from 0) or stopped.
  virtual void RunUploadTimer(bool run) = 0;
  virtual uint32_t UploadSeconds() const = 0;
  // Where the calculation-module files lie ("": the program's folder).
  virtual std::string ModuleFolder() const = 0;
};

// What a step's request side did.
enum class StepRequest {
  kSent,     // one request is out; its reply comes to the step
  kSkipped,  // the step moved on without a request: run the new step at once
  kNone,     // nothing sent and nothing to run (idle, an end, a stop)
};

class WriteStepHost {
 public:
  virtual ~WriteStepHost() = default;
  virtual uint16_t& Step() = 0;
  virtual uint8_t ModuleIndex() const = 0;
  virtual uint8_t BusModule() const = 0;
  virtual uint16_t FirmwareVersion() const = 0;
  virtual uint32_t AccessPassword() const = 0;
  virtual uint32_t DeviceClock() const = 0;
  virtual uint32_t CorrectedClock() const = 0;
  virtual int Language() const = 0;
  virtual TZerEdeQZ_K47& Protocol() = 0;
  virtual CorrectorImages& Images() = 0;
  virtual WriteControls& Controls() = 0;
  // What the settings write now running has sent and left so far.
  virtual SettingsWriteTally& Tally() = 0;
  // A log line (time stamp, then the text of the window's language + tail).
  virtual void Log(const Text3& text, const std::string& tail = std::string()) = 0;
  // The status bar's text.
  virtual void Status(const std::string& text) = 0;
  // A refused write: the refusal logged, the sequencer idle, the write
  // button released.
  virtual void ErrorMessage() = 0;
  // Releases the write button.
  virtual void ReleaseWriteButton() = 0;
  // Starts a new complete read.
  virtual void StartRead() = 0;
  // A flash read whose answer must be `count` bytes.
  virtual void ReadFlash(uint32_t address, uint8_t count) = 0;
  // A run of writes' end (what it says of the run and forgets): where the
  // last write's verdict may have been the write before's duplicate, once
  // the line had time to show it (TZerEdeQZ::HandOn); at once here.
  virtual void WhenLineLets(std::function<void(WriteStepHost&)> end) { end(*this); }
};

}  // namespace setupdesk
