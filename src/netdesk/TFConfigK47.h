#pragma once
// The corrector settings form of the hidden "Set parametrs K47 " menu item.
// It is created with the main window and shown by that item, and carries a
// corrector-settings protocol component, but it has no behaviour of its own:
// the main window hands it the selection, the read time-outs, its port slots
// and its catalogue, and the form reads none of them.
#include <array>
#include <memory>

#include "components/DateTimeQZ.h"
#include "netdesk/TDeskDialog.h"
#include "platform/Timer.h"

class QSplitter;
class TK47NetWork;
class TLangvige;
class TNewDevCom;
class TR80M_DataDevice;
class TR80M_DataModule;
class TZerEdeQZ_K47;

namespace netdesk {

class TFConfigK47 : public TDeskDialog {
 public:
  explicit TFConfigK47(QWidget* parent = nullptr);
  ~TFConfigK47() override;

  void FormShow() override {}

  QSplitter* Splitter1;
  platform::TTimer TimerModemConnect{10};  // off, no handler
  platform::TTimer TimerTransf{50};        // off, no handler
  TDateTimeQZ DateTimeQZ1;
  std::unique_ptr<TZerEdeQZ_K47> ZerEdeQZ_K471;

  // Handed over by the main window before each showing; not read here.
  TR80M_DataModule* SelectedModule = nullptr;
  TR80M_DataDevice* SelectedDevice = nullptr;
  TK47NetWork* SelectedNetwork = nullptr;
  int ReadDataTimeOut = 0;
  int ReadDataTimeOutModem = 0;
  const std::array<TNewDevCom*, 16>* Ports = nullptr;
  TLangvige* Catalogue = nullptr;
};

}  // namespace netdesk
