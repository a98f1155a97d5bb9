/*
 * Adapts one TUserForm to the sequencer's TExchangeView interface. Requests about the window as a
 * whole go to the form, while those of the write steps go to a TFormWriteControls built on the
 * same form. Both hold only a reference, so the form must outlive the view.
 */
#pragma once
// The configurator's window as the exchange sequencer sees it: controls by
// name, the log, the report pane, the status bar, the read gauge, the link's
// state and the window's display routines.
#include "setupdesk/forms/FormWriteControls.h"
#include "setupdesk/sequencer/ExchangeView.h"

class QObject;

namespace setupdesk {

class TUserForm;

class TFormExchangeView : public sequencer::TExchangeView {
 public:
  explicit TFormExchangeView(TUserForm& form) : form_(form), writeControls_(form) {}

  void AddLogLine(const std::string& message) override;
  void SelectLastLogLine() override;
  void ClearReport() override;
  void AddReportLine(const std::string& line) override;
  int ReportLines() const override;
  // Keeps the first `lines` lines of the report and drops the rest.
  void CutReport(int lines) override;
  void SetStatusText(const std::string& text) override;
  int GaugeProgress() const override;
  void SetGaugeProgress(int progress) override;
  void ShowGauge(bool visible) override;
  std::string ControlText(const std::string& name) const override;
  void SetControlText(const std::string& name, const std::string& text) override;
  bool IsDown(const std::string& name) const override;
  // Makes an ordinary button checkable if needed, which SetChecked does not.
  void SetDown(const std::string& name, bool down) override;
  void SetEnabled(const std::string& name, bool enabled) override;
  void SetVisible(const std::string& name, bool visible) override;
  void SetChecked(const std::string& name, bool checked) override;
  void SetCompositionCell(int row, const std::string& text) override;
  int GatewayState() const override;
  bool PortOpen() const override;
  void ViewCurrentData() override;
  void ViewCurrentDataRepeat() override;
  void StringGrid1Exit() override;
  void EnableRepeatTimer() override;
  void StopCollection() override;
  // The repeat timer's interval, or 0 while no collection runs.
  int CollectionPeriodMs() const override;
  // Points at a member of this view: the caller must not delete it or use it after the view is
  // gone.
  WriteControls* ParameterControls() override { return &writeControls_; }
  // The older firmware's write steps see the same parameter controls.
  int ItemIndex(const std::string& name) const override { return writeControls_.ItemIndex(name); }
  // Does more than colour the text: MarkWritten also has the form keep the shown setting under
  // this name.
  void SetFontBlack(const std::string& name) override { writeControls_.MarkWritten(name); }
  bool Untouched(const std::string& name) const override { return writeControls_.Untouched(name); }
  void SetPosition(const std::string& name, int position) override { writeControls_.SetPosition(name, position); }
  // On false the three outputs are left unwritten, so the caller must check the result before
  // using them.
  bool DateOf(const std::string& name, int& day, int& month, int& year) const override;
  void ViewCurrentDataV3xx() override;

 private:
  QObject* Named(const std::string& name) const;
  TUserForm& form_;
  TFormWriteControls writeControls_;
};

}  // namespace setupdesk
