#pragma once
// What the exchange sequencer touches of the configurator's window, so the
// steps run and are tested without widgets. The window implements it
// (forms/FormExchangeView); tests use a recording view.
//
// Controls are named as the window names them ("adv_reload", "SelectDev2",
// "passwdText", "Panel2", ...): a speed button is pressed or released, any
// control enabled, shown or hidden, an edit, label or combo box given a text
// (an empty text leaves a combo box without a choice), a check box checked.
// A name the window does not have is ignored.
#include <string>

namespace setupdesk {
class WriteControls;
}

namespace setupdesk::sequencer {

class TExchangeView {
 public:
  virtual ~TExchangeView() = default;

  // --- the message log (adv_comment) ---
  // Adds the current date and time followed by `message` (which begins with
  // a blank); the caller picked the language.
  virtual void AddLogLine(const std::string& message) = 0;
  virtual void SelectLastLogLine() = 0;

  // --- the report pane (adv_AllDataText): lines without a time stamp ---
  virtual void ClearReport() = 0;
  virtual void AddReportLine(const std::string& line) = 0;
  // The lines the pane holds, and the pane cut back to its first `lines`
  // (a read asked again from an earlier request drops what it printed
  // since).
  virtual int ReportLines() const = 0;
  virtual void CutReport(int lines) = 0;

  // --- the status bar (L1) ---
  virtual void SetStatusText(const std::string& text) = 0;

  // --- the read gauge (adv_all_bar, maximum 23) ---
  virtual int GaugeProgress() const = 0;
  virtual void SetGaugeProgress(int progress) = 0;
  virtual void ShowGauge(bool visible) = 0;

  // --- named controls ---
  virtual std::string ControlText(const std::string& name) const = 0;
  virtual void SetControlText(const std::string& name, const std::string& text) = 0;
  virtual bool IsDown(const std::string& name) const = 0;
  virtual void SetDown(const std::string& name, bool down) = 0;
  virtual void SetEnabled(const std::string& name, bool enabled) = 0;
  virtual void SetVisible(const std::string& name, bool visible) = 0;
  virtual void SetChecked(const std::string& name, bool checked) = 0;

  // --- the composition grid (StringGrid1): column 1 of row 1..18 ---
  virtual void SetCompositionCell(int row, const std::string& text) = 0;

  // --- the link ---
  // The gateway's connection state (1: the device is connected).
  virtual int GatewayState() const = 0;
  // Whether the serial port is open.
  virtual bool PortOpen() const = 0;

  // --- the window's own routines ---
  // The display of a complete firmware 4.xx read (fills every parameter
  // control, prints the report, sets DeviceDataRead).
  virtual void ViewCurrentData() = 0;
  // The collection page's display of one poll (and its file record).
  virtual void ViewCurrentDataRepeat() = 0;
  // Recomputes the gas properties of the composition grid.
  virtual void StringGrid1Exit() = 0;
  // Switches the collection's poll timer (TimerRepeatInfo) on again.
  virtual void EnableRepeatTimer() = 0;
  // Ends the running collection as its stop button does.
  virtual void StopCollection() {}
  // The running collection's period in milliseconds (0: none).
  virtual int CollectionPeriodMs() const { return 0; }

  // --- the write steps ---
  // The parameter pages as the write steps read and mark them (combo items,
  // check boxes, dates, progress bars, the AGA8-92DC block, the module
  // upload's timer and folder); none in a view without them, and the write
  // steps then see empty controls.
  virtual WriteControls* ParameterControls() { return nullptr; }

  // --- what the older firmware's sequencer needs besides ---
  // The chosen item of a combo box (-1: none, or no such control).
  virtual int ItemIndex(const std::string& /*name*/) const { return -1; }
  // A written setting's font back to black (a changed one shows red); what
  // the control shows now stands as the corrector's value.
  virtual void SetFontBlack(const std::string& /*name*/) {}
  // Whether a setting's control still shows what the display put into it
  // after the read (see WriteControls::Untouched).
  virtual bool Untouched(const std::string& /*name*/) const { return false; }
  // The position of a progress bar or slider.
  virtual void SetPosition(const std::string& /*name*/, int /*position*/) {}
  // The date a date picker holds, from its own fields; false when none.
  virtual bool DateOf(const std::string& /*name*/, int& /*day*/, int& /*month*/, int& /*year*/) const {
    return false;
  }
  // The display of a complete read of a corrector below firmware 4.xx
  // (fills the parameter controls, appends the report, sets DeviceDataRead).
  virtual void ViewCurrentDataV3xx() {}
};

}  // namespace setupdesk::sequencer
