#include "pollkeeper/VQ_Modem_Task.h"

#include <exception>

#include "link/serial/DialString.h"
#include "link/serial/PortNames.h"
#include "link/serial/PortErrorTexts.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/FileNotRead.h"
#include "platform/SafeCall.h"
#include "platform/Timer.h"
#include "pollkeeper/PollTexts.h"
#include "pollkeeper/VQ_Componentry.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Net_Task.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"

namespace pollkeeper {

namespace {
std::unique_ptr<platform::TTimer> MakeTimer(int interval, std::function<void()> handler) {
  auto t = std::make_unique<platform::TTimer>(interval, false);
  t->SetSingleShot(true);
  t->OnTimer = [h = std::move(handler)] { platform::SafeCall("modem task", h); };
  return t;
}
}  // namespace

TVQ_Modem_Task::TVQ_Modem_Task(std::unique_ptr<TVQRS232_Modem> port)
    : FXModem(port ? std::move(port) : std::make_unique<TVQRS232_Modem>()),
      FNetTask(std::make_unique<TVQ_Net_Task>()) {
  FTimerReachError = MakeTimer(kDefaultTimeReachError, [this] { FTimerReachErrorTimer(); });
  FTimerUpDate = MakeTimer(1, [this] { FTimerUpDateTimer(); });
  FTimerUpDateError = MakeTimer(kDefaultTimeUpDateError, [this] { FTimerUpDateErrorTimer(); });
  FTimerBreakConnect = MakeTimer(1, [this] { FTimerBreakConnectTimer(); });
  FTimerEscape = MakeTimer(EscapeGuardMs, [this] { FTimerEscapeTimer(); });
  FTimerFailed = MakeTimer(1, [this] {
    FTimerFailed->SetEnabled(false);
    Report(false, failCode_);
  });
  FXModem->OnConnect = [this](TVQCustomComm* s) { FXModemConnect(s); };
  FXModem->OnDisconnect = [this](TVQCustomComm* s) { FXModemDisconnect(s); };
  FNetTask->FXModem = FXModem.get();
  FNetTask->OnFault = [this](const std::string& text) { Log(text); };
}

TVQ_Modem_Task::~TVQ_Modem_Task() {
  StopTimers();
  FXModem->OnConnect = nullptr;
  FXModem->OnDisconnect = nullptr;
  FNetTask.reset();  // detaches its links from the port first
  try {
    if (FXModem->GetOpened()) FXModem->CloseDevice();
  } catch (...) {
  }
}

// Every line of an exchange names its element, whatever else wrote to the
// log in between.
void TVQ_Modem_Task::Log(const std::string& text) {
  if (FLog) FLog->AddLineOf(elementName_, text);
}

// While an exchange runs, what reaches the log without a name of its own (a
// box its library shows) names its element; once it is over, nothing does.
void TVQ_Modem_Task::ExchangeBegins() {
  if (FLog) FLog->Prefix = elementName_;
}

void TVQ_Modem_Task::ExchangeEnds() {
  state_ = State::kIdle;
  if (FLog) FLog->Prefix.clear();
}

void TVQ_Modem_Task::StopTimers() {
  for (auto* t : {FTimerReachError.get(), FTimerUpDate.get(), FTimerUpDateError.get(), FTimerBreakConnect.get(),
                  FTimerEscape.get(), FTimerFailed.get()})
    t->SetEnabled(false);
}

bool TVQ_Modem_Task::PortStep(const char* what, const std::function<void()>& op) {
  try {
    op();
    return true;
  } catch (const std::exception& e) {
    Log(std::string(texts::kStepFailed) + what + ": " + vqcomerr::PortReasonInLanguage(e.what(), texts::kLanguage));
  } catch (...) {
    Log(std::string(texts::kStepFailed) + what);
  }
  return false;
}

void TVQ_Modem_Task::LinesOffAndClose() {
  if (!FXModem->GetOpened()) return;
  PortStep("DTR", [this] { FXModem->ToggleDTR(brClear); });
  PortStep("RTS", [this] { FXModem->ToggleRTS(brClear); });
  PortStep("close", [this] { FXModem->CloseDevice(); });
}

void TVQ_Modem_Task::Report(bool good, std::uint8_t code) {
  if (reported_) return;
  reported_ = true;
  const auto handler = good ? OnGoodResult : OnBadResult;
  if (handler) handler(code);
}

void TVQ_Modem_Task::UpdataDev(TVQ_Componentry* element) {
  if (!element) return;
  if (state_ == State::kHangingUp) FTimerBreakConnectTimer();  // finish the last hang-up first
  if (Busy()) return;  // one exchange at a time
  StopTimers();
  reported_ = false;
  breakResult_ = false;
  FComponentry = element;
  elementName_ = element->Name;
  ExchangeBegins();
  // A device whose registry file cannot be read is no instrument to call
  // (its keys would read as another type's defaults): nothing is dialled,
  // and the log says why; nor is the library of the type its defaults
  // would name asked after.
  if (const registry::TRecordFault fault = registry::RecordReadFault(element->PathDeviceBaza); fault.Error) {
    Log(texts::kNotDialled +
        library::FileFaultText(library::kTextRegistryReadFault, fault.Path, fault.Error, texts::kLanguage));
    Fail(kResultNoConnection);
    return;
  }
  if (FNetTask->LibraryWait(*element) == TVQ_Net_Task::TLibraryWait::kGivenUp) {
    // Its library has not ended an abandoned update within the bound: this
    // element fails without a call, as any failure counts.
    Log(texts::kLibraryStillBusy);
    Fail(kResultLibraryBusy);
    return;
  }
  if (!Dialable(*element)) return;
  Log(texts::kOpeningPort);
  FXModem->SetDeviceName(element->PortName);
  FXModem->OnConnect = [this](TVQCustomComm* s) { FXModemConnect(s); };
  FXModem->OnDisconnect = [this](TVQCustomComm* s) { FXModemDisconnect(s); };
  FUpdating = false;
  bool opened = false;
  try {
    opened = FXModem->OpenDevice();
  } catch (const std::exception& e) {
    // The driver names the port; the reason is the system's, said in the
    // log's language.
    std::string said = std::string(texts::kPortNotOpened) + element->PortName + ": " + e.what();
    if (const int error = FXModem->OpenErrno()) said += " (" + vqcomerr::PortErrorText(error, texts::kLanguage) + ")";
    // A COM name stands for no device while the alias table cannot be read.
    if (const int error = PortAliasReadError(); error && element->PortName.find('/') == std::string::npos)
      said += ": " + platform::FileNotReadText(PortAliasPath(), error, texts::kLanguage);
    Log(said);
  }
  if (!opened || !FXModem->GetOpened()) {
    Fail(kResultNoConnection);
    return;
  }
  Log(std::string(texts::kPortWord) + element->PortName + texts::kPortOpened);
  if (!PortStep("DTR", [this] { FXModem->ToggleDTR(brSet); }) ||
      !PortStep("RTS", [this] { FXModem->ToggleRTS(brSet); })) {
    Fail(kResultNoConnection);
    return;
  }
  ConnectOtherModem(element);
  FUpdating = false;
}

// A step that cannot go on: the port is closed and the exchange fails with
// 128, after the caller's step has returned, so the search that started it
// has finished before its result runs.
void TVQ_Modem_Task::Fail(std::uint8_t code) {
  StopTimers();
  LinesOffAndClose();
  ExchangeEnds();
  failCode_ = code;
  FTimerFailed->SetEnabled(true);
}

// Only a number goes after "ATD": one from a file that holds anything else
// (a ';' and commands behind it) fails the element, said with the number,
// and nothing reaches the modem.
bool TVQ_Modem_Task::Dialable(const TVQ_Componentry& element) {
  if (IsDialString(element.TelephonNumber)) return true;
  Log(texts::kNotDialled + ("«" + element.TelephonNumber + "»: ") +
      DialStringFaultText(element.TelephonNumber, texts::kLanguage));
  Fail(kResultNoConnection);
  return false;
}

void TVQ_Modem_Task::ConnectOtherModem(TVQ_Componentry* element) {
  FComponentry = element;
  elementName_ = element->Name;
  if (!Dialable(*element)) return;
  state_ = State::kDialling;
  if (!PortStep("ATD", [&] { FXModem->SendString("ATD" + element->TelephonNumber + "\r"); })) {
    Fail(kResultNoConnection);
    return;
  }
  Log(texts::kDialling + element->TelephonNumber);
  // An element that never went through a load or the dialog (made from no
  // device file) may hold 0: every wait still ends.
  FTimerUpDateError->SetInterval(WaitOrDefault(element->TimeUpDateError, kDefaultTimeUpDateError));
  FTimerReachError->SetInterval(WaitOrDefault(element->TimeReachError, kDefaultTimeReachError));
  FTimerReachError->SetEnabled(true);
}

void TVQ_Modem_Task::FXModemConnect(TVQCustomComm*) {
  if (state_ != State::kDialling) return;
  FTimerReachError->SetEnabled(false);
  Log(texts::kConnected);
  state_ = State::kConnected;
  FTimerUpDate->SetEnabled(true);
}

void TVQ_Modem_Task::FTimerUpDateTimer() {
  FTimerUpDate->SetEnabled(false);
  if (state_ != State::kConnected) return;
  Log(texts::kUpdating);
  TVQ_Net_Task& net = *FNetTask;
  net.FPathLib = ASPathLib;
  net.FPathBazaNet = ASPathBazaNet;
  net.FStatus = LStatus;
  net.SetOnBadResult([this](std::uint8_t code) { BadResult(code); });
  net.SetOnGoodResult([this](std::uint8_t code) { GoodResult(code); });
  FUpdating = true;
  state_ = State::kUpdating;
  FTimerUpDateError->SetEnabled(true);
  bool started = false;
  try {
    started = net.UpDateBaza(*FComponentry);
  } catch (const std::exception& e) {
    Log(std::string(texts::kStepFailed) + e.what());
  }
  // Nothing runs that could report: the update fails at once.
  if (!started && state_ == State::kUpdating) LibraryResult(false, kResultError);
}

void TVQ_Modem_Task::FTimerReachErrorTimer() {
  FTimerReachError->SetEnabled(false);
  if (state_ != State::kDialling) return;
  Log(texts::kReachTimeout);
  Log(texts::kClosingPort);
  ExchangeEnds();
  LinesOffAndClose();
  Report(false, kResultNoConnection);
}

void TVQ_Modem_Task::FTimerUpDateErrorTimer() {
  FTimerUpDateError->SetEnabled(false);
  if (state_ != State::kUpdating) return;
  Log(texts::kUpdateTimeout);
  Log(texts::kFreeingLibrary);
  FNetTask->BreakTrans();
  Log(texts::kClosingPort);
  ExchangeEnds();
  LinesOffAndClose();
  Report(false, FXModem->GetOpened() ? kResultUpdateTimeoutPortOpen : kResultUpdateTimeout);
}

void TVQ_Modem_Task::GoodResult(std::uint8_t code) { LibraryResult(true, code); }
void TVQ_Modem_Task::BadResult(std::uint8_t code) { LibraryResult(false, code); }

void TVQ_Modem_Task::LibraryResult(bool good, std::uint8_t code) {
  if (state_ != State::kUpdating) return;  // late, or a second one
  // A library may end a failed update through its done callback with a
  // non-zero code (devfeed0B00 does, with 1): that is a failure all the same.
  if (code != kResultDone) good = false;
  FTimerUpDateError->SetEnabled(false);
  FUpdating = false;
  FNetTask->Finish();
  // The library's result as it came; the scheduler's handler adds its own
  // line with the code and why.
  Log(good ? texts::kUpdated : texts::kUpdateFailed);
  Log(texts::kHangingUp);
  state_ = State::kHangingUp;
  FTimerBreakConnect->SetInterval(1);
  FTimerBreakConnect->SetEnabled(true);
  Report(good, code);
}

void TVQ_Modem_Task::BreakConnect() {
  const bool running = !(state_ == State::kIdle || state_ == State::kBreaking || state_ == State::kHangingUp);
  if (!running) {  // no exchange: the line names none
    if (FLog) FLog->AddLineOf({}, texts::kBreaking);
    return;
  }
  Log(texts::kBreaking);
  StopTimers();
  breakResult_ = true;
  if (state_ == State::kUpdating) {
    Log(texts::kFreeingLibrary);
    FNetTask->BreakTrans();
  }
  FUpdating = false;
  state_ = State::kBreaking;
  // Silence before the escape, the escape, silence after it, then ATH.
  FTimerEscape->SetInterval(EscapeGuardMs);
  FTimerEscape->SetEnabled(true);
}

void TVQ_Modem_Task::FTimerEscapeTimer() {
  FTimerEscape->SetEnabled(false);
  if (state_ != State::kBreaking) return;
  if (FXModem->GetOpened()) PortStep("+++", [this] { FXModem->SendString("+++"); });
  FTimerBreakConnect->SetInterval(EscapeGuardMs);
  FTimerBreakConnect->SetEnabled(true);
}

void TVQ_Modem_Task::FTimerBreakConnectTimer() {
  FTimerBreakConnect->SetEnabled(false);
  if (state_ != State::kHangingUp && state_ != State::kBreaking) return;
  if (FXModem->GetOpened()) PortStep("ATH", [this] { FXModem->SendString("ATH\r"); });
  ExchangeEnds();
  LinesOffAndClose();  // a connected port reports its disconnect within the close
  if (breakResult_) Report(false, kResultBroken);
}

void TVQ_Modem_Task::FXModemDisconnect(TVQCustomComm*) {
  Log(texts::kDisconnected);
  FUpdating = true;
}

}  // namespace pollkeeper
