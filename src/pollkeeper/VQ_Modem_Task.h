#pragma once
// The modem task: one exchange with one element at a time. It opens the
// element's port, dials, waits for carrier detect, lets the network task
// update the device through its library, waits for the library's result,
// hangs up and reports the result to the main window. Every step is logged.
//
// One state machine per exchange: every wait is bounded by the element's
// time-outs, every timer is stopped when the exchange ends, and exactly one
// result is reported, also when the port does not open, the operator breaks
// the exchange off while dialling, or the library reports late or twice.
// Result codes: the library's 0 and 1 (a done callback with any code but 0
// is a failure), and 128 (no connection in time, or the port would not
// open), 144 (broken off), 160 (no library result in time), 161 (as 160, the
// port still open after closing it), 162 (the element's data library has
// not ended an abandoned update within the bound: no call was made).
//
// Breaking off leaves the data mode with "+++" framed by a guard time of a
// little over a second on each side, so the modem takes the escape, then
// sends "ATH" and drops DTR.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "registry/LibraryContracts.h"

class TVQRS232_Modem;
class TVQCustomComm;
namespace platform { class TTimer; }

namespace pollkeeper {

class TVQ_Componentry;
class TVQ_Log;
class TVQ_Net_Task;

inline constexpr std::uint8_t kResultNoConnection = 128;
inline constexpr std::uint8_t kResultBroken = 144;
inline constexpr std::uint8_t kResultUpdateTimeout = 160;
inline constexpr std::uint8_t kResultUpdateTimeoutPortOpen = 161;
inline constexpr std::uint8_t kResultLibraryBusy = 162;

class TVQ_Modem_Task {
 public:
  // The port is the task's own; a test may hand in one of its own class.
  explicit TVQ_Modem_Task(std::unique_ptr<TVQRS232_Modem> port = nullptr);
  ~TVQ_Modem_Task();
  TVQ_Modem_Task(const TVQ_Modem_Task&) = delete;
  TVQ_Modem_Task& operator=(const TVQ_Modem_Task&) = delete;

  void SetLog(TVQ_Log* log) { FLog = log; }
  void UpdataDev(TVQ_Componentry* element);
  void ConnectOtherModem(TVQ_Componentry* element);
  void BreakConnect();
  void GoodResult(std::uint8_t code);
  void BadResult(std::uint8_t code);
  void Abort() {}

  // An exchange runs (from UpdataDev until its hang-up or time-out is done).
  bool Busy() const { return state_ != State::kIdle; }
  TVQ_Componentry* Element() const { return FComponentry; }
  TVQRS232_Modem* Port() const { return FXModem.get(); }
  TVQ_Net_Task* NetTask() const { return FNetTask.get(); }

  std::string ASPathBazaNet;
  std::string ASPathLib;
  TLabel* LStatus = nullptr;
  std::function<void(std::uint8_t)> OnGoodResult;
  std::function<void(std::uint8_t)> OnBadResult;
  // Guard time around the escape (ms, through the time scale).
  int EscapeGuardMs = 1100;

 private:
  enum class State { kIdle, kDialling, kConnected, kUpdating, kBreaking, kHangingUp };

  void FXModemConnect(TVQCustomComm* sender);
  void FXModemDisconnect(TVQCustomComm* sender);
  void FTimerUpDateTimer();
  void FTimerReachErrorTimer();
  void FTimerUpDateErrorTimer();
  void FTimerBreakConnectTimer();
  void FTimerEscapeTimer();
  void Log(const std::string& text);
  // Port operations that fail are logged, never thrown out of a step.
  bool PortStep(const char* what, const std::function<void()>& op);
  void LinesOffAndClose();
  void StopTimers();
  void Report(bool good, std::uint8_t code);
  // Ends the exchange with `code` once the step that failed has returned.
  void Fail(std::uint8_t code);
  // False, with the element failed and the reason logged, when its number
  // may not follow "ATD".
  bool Dialable(const TVQ_Componentry& element);
  void LibraryResult(bool good, std::uint8_t code);

  std::unique_ptr<TVQRS232_Modem> FXModem;
  std::unique_ptr<TVQ_Net_Task> FNetTask;
  std::unique_ptr<platform::TTimer> FTimerReachError;
  std::unique_ptr<platform::TTimer> FTimerUpDate;
  std::unique_ptr<platform::TTimer> FTimerUpDateError;
  std::unique_ptr<platform::TTimer> FTimerBreakConnect;
  std::unique_ptr<platform::TTimer> FTimerEscape;  // guard before "+++"
  std::unique_ptr<platform::TTimer> FTimerFailed;  // reports a step that could not go on
  bool FUpdating = false;
  TVQ_Log* FLog = nullptr;
  TVQ_Componentry* FComponentry = nullptr;
  State state_ = State::kIdle;
  bool reported_ = true;
  bool breakResult_ = false;  // the hang-up ends a break: it reports 144
  std::uint8_t failCode_ = kResultNoConnection;  // what FTimerFailed reports
  std::string elementName_;  // the element of the last exchange, for its log lines
  // The log's Prefix names the element from an exchange's start to its end
  // (ExchangeEnds also makes the task idle).
  void ExchangeBegins();
  void ExchangeEnds();
};

}  // namespace pollkeeper
