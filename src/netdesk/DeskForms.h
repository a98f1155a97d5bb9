#pragma once
// The desk's forms that register, change and remove device folders, and the
// corrector settings form: created once with the main window (as its
// children) and plugged into the window's hooks, which hand them the
// window's settings, ports and selection before each showing.
namespace netdesk {

class TFR80K47MMain;
class TFR80M_NewConnect;
class TFR80M_NewConnectLoger;
class TFSetupDevice;
class TF_RemoveDevice;
class TFConfigK47;

class TDeskForms {
 public:
  explicit TDeskForms(TFR80K47MMain& window);
  TDeskForms(const TDeskForms&) = delete;
  TDeskForms& operator=(const TDeskForms&) = delete;

  // Owned by the window (Qt parent).
  TFR80M_NewConnect* FR80M_NewConnect;
  TFR80M_NewConnectLoger* FR80M_NewConnectLoger;
  TFSetupDevice* FSetupDevice;
  TF_RemoveDevice* F_RemoveDevice;
  TFConfigK47* FConfigK47;

 private:
  void PortsOpened();
  TFR80K47MMain& window_;
};

}  // namespace netdesk
