#pragma once
// The logger-connection dialog: identifies an adapter or logger (address
// 203), asks how many modules (instrument records) it holds, collects each
// module's device folder and hands the logger to a library: arcpull_0801 for
// a 0x0801 logger, else the data library named after the logger's type
// (identification through the adapter). After an OK the main window asks it
// to update the archives of the registered modules one after another.
//
// How a walk ends: 10 (every entry read) closes the dialog with OK; a walk
// that did not read every entry (kResultWalkFailed) keeps it open with the
// library's account of what was read and what not and why, and its Close
// then ends with OK, so the main window shows what was registered; any
// other code keeps it open saying the library gave no walk. A logger read
// (arcpull_0801) has no report: the dialog stays open and learns the end
// when the library frees the port, its text on the status line; the
// connect button is up again for another try. Close, the main window's stop
// (which calls it), the window's close, a stop signal (which rejects the
// dialog), a port failing under the exchange and the dialog's end stop a
// running walk or read in its library (_BreakTransmit, _BreakReadArhive)
// before the port is freed. A dialog that handed a walk or read over ends
// with OK, so the main window rescans the database and shows what was
// registered or read.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "netdesk/ConnectCommon.h"
#include "netdesk/TDeskDialog.h"
#include "platform/LibraryLoader.h"
#include "platform/Timer.h"
#include "registry/LibraryContracts.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TLangvige;
class TNewDevCom;
class TR80M_DataDevice;
class TZerEdeQZ_L6x6;
class TZerEdeQZ_LK47V4;
class TZerEdeQZ_LK47_08_01;
struct SIDDevice;
struct SModuleInfoRAM;

namespace netdesk {

class TFR80M_NewConnectLoger : public TDeskDialog {
 public:
  explicit TFR80M_NewConnectLoger(QWidget* parent = nullptr);
  ~TFR80M_NewConnectLoger() override;

  // Opening: a dialog whose last exchange was handed to a library shows
  // that library's account again (what was read and not, and why); any
  // other opening starts clean, with no status of an exchange that is over.
  void FormShow() override;
  void SB1Click();      // connect when SB1 goes down
  // Close: stops a running walk in its library, frees the port and closes
  // the dialog (with OK when a walk ended with something perhaps
  // registered); also called by the main window after an OK.
  void BitBtn1Click();
  // True from a data library's _GetDeviceInfo until its report, and from
  // arcpull_0801's _ReadArhive until the read frees the port.
  bool WalkRunning() const { return WalkBreak != nullptr; }
  // Escape and the title bar's close release the link as Close does, so no
  // request is resent without limit behind a hidden dialog.
  void reject() override;

  // Handlers of ZerEdeQZ_LK47V41.
  void ZerEdeQZ_L6x61ReceivedIDDevice(const SIDDevice& id);
  void ZerEdeQZ_L6x61ReceiveModuleCounter(int32_t count);
  void ZerEdeQZ_L6x61ModuleInfoRAM(const SModuleInfoRAM& info);
  void ZerEdeQZ_LK47V41Repetition(int32_t counter);
  // The port failed under the exchange (the device is gone): it ends with
  // the system's reason in the status, and the port is freed.
  void ZerEdeQZ_LK47V41PortError(const std::string& reason);

  void Timer1Timer();  // hands the logger to a library
  void ReadLoggerArchive();
  // While a logger read runs: its end (the port freed) ends the exchange.
  void ReadWatchTimer();
  // Starts the archive update of module ModuleIndex.
  void UpdateNextModule();

  static void OnDeviceInfoDone(void* context, uint8_t code);
  static void OnDeviceInfoError(void* context, uint8_t code);
  static void OnUpdateDone(void* context, uint8_t code);
  static void OnUpdateError(void* context, uint8_t code);

  // The protocol component the data library of this logger's type drives
  // as the adapter: an R80 logger component for devfeed0B00, the K47 V4
  // adapter component for the others.
  TZerEdeQZ* AdapterComponentFor(uint16_t type);

  // Components.
  QComboBox* CB1;
  QCheckBox* ChBIrDA;
  QToolButton* SB1;
  QPushButton* BitBtn1;
  QLabel* LStatus;
  platform::TTimer Timer1{1};
  // Watches the port's Busy flag while arcpull_0801 reads.
  platform::TTimer ReadWatch{20};
  std::unique_ptr<TZerEdeQZ_LK47_08_01> LK47;
  std::unique_ptr<TZerEdeQZ_LK47V4> ZerEdeQZ_LK47V41;
  // Handed to devfeed0B00, which drives its adapter as an R80 logger.
  std::unique_ptr<TZerEdeQZ_L6x6> ZerEdeQZ_L6x61;

  // Members.
  std::vector<std::string> ModuleFolders;
  platform::TLibHandle ArchiveLibrary = nullptr;
  std::unique_ptr<TLangvige> Catalogue;
  // The main window's device records (set before each update run); entries
  // at or past DeviceCount are never read.
  TR80M_DataDevice* const* Devices = nullptr;
  int DeviceCount = 0;
  TR80M_DataDevice* CurrentDevice = nullptr;
  const TPortSlots* Ports = nullptr;
  TNewDevCom* Link = nullptr;
  int LinkSlot = -1;
  TDeviceInfoRequest Request;
  // The stop of the running walk's or read's library (_BreakTransmit,
  // _BreakReadArhive); null when none runs.
  TBreakTransmitProc WalkBreak = nullptr;
  // A walk or read ran (or was stopped) after which the device folders may
  // hold new entries: the dialog's Close ends with OK so they are shown.
  bool WalkEnded = false;
  // The last exchange was handed to a library (a walk or a read ran): its
  // account stays on the status line for the next opening.
  bool HandedOver = false;
  TFoundDevice Found;
  std::string BaseFolder;
  int ModuleCount = 0;
  int ModuleIndex = 0;
  // The module walk asks each module's information again from its request
  // when the line shows that an answer taken was the one before's duplicate
  // (the link's rewind point, of this walk's run): the folders found since
  // are dropped.
  void AskModuleInfo();
  uint64_t rewindRun_ = 0;

  // The largest module count a logger can report.
  static constexpr int kMaxModules = 255;
  // The type of the loggers whose modules arcpull_0801 reads.
  static constexpr uint16_t kArchiveLogger = 0x0801;

 private:
  void SetStatus(const std::string& text);
  void ReleaseSB1();
  // Stops every exchange of the dialog (the library's walk or read first)
  // and frees the port.
  void EndExchange();
  // Stops the running walk or read in its library; returns once the
  // library has let go of the port. A walk's report then is not taken.
  void StopWalk();
  void WalkReport(uint8_t code);
};

}  // namespace netdesk
