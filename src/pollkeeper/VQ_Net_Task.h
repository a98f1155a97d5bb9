#pragma once
// The network task: once the modem connection stands, it builds the device's
// registry records from the element's device folder, lets a device link ride
// on the modem task's open port and starts the device's data library
// (_UpDadaBaza of its devfeed library, or arcpull_0701's _ReadArhive through
// the corrector-network record for type 0x0701). The library reports through
// the result bridge.
//
// Every exchange runs on fresh records. An exchange that is abandoned (a
// time-out or a break) has its library told to stop, its link detached from
// the port and its records kept until the library's own callback comes, so a
// library that goes on for a while never touches freed objects or the next
// exchange's port. Each library is loaded once and never unloaded.
//
// A data library is one object per process and serves one update at a time:
// while it still works on an abandoned update (its break entry point does not
// end the call, so its callback is still to come) no other update is started
// through it. The next element through that library waits, passed over by
// the search, until that callback has come; when it has not come within
// AbandonedWaitMs of the abandon, the element fails instead.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/LibraryLoader.h"
#include "pollkeeper/VQ_BridgeResult.h"
#include "registry/LibraryContracts.h"

class TNewDevCom;
class TR80M_DataDevice;
class TK47NetWork;
class TLangvige;
class TVQRS232_Modem;
namespace platform { class TIniFile; }

namespace pollkeeper {

class TVQ_Componentry;

class TVQ_Net_Task {
 public:
  TVQ_Net_Task();
  ~TVQ_Net_Task();
  TVQ_Net_Task(const TVQ_Net_Task&) = delete;
  TVQ_Net_Task& operator=(const TVQ_Net_Task&) = delete;

  using TResultHandler = std::function<void(std::uint8_t code)>;
  void SetOnGoodResult(TResultHandler handler) { OnGoodResult = std::move(handler); }
  void SetOnBadResult(TResultHandler handler) { OnBadResult = std::move(handler); }

  // Starts the update of the element's device and returns at once. False
  // when nothing was started (a missing library or entry point, a device
  // folder that cannot be read): the reason went to OnFault and no result
  // follows.
  bool UpDateBaza(const TVQ_Componentry& element);
  // Abandons the running update: transmit gate off, the library's break
  // entry point, the port detached; the records wait for the library's end.
  void BreakTrans();
  // The running update's result came: the port goes back to the modem task.
  void Finish();

  // Whether the element's update may start now (see above).
  enum class TLibraryWait { kFree, kWaiting, kGivenUp };
  TLibraryWait LibraryWait(const TVQ_Componentry& element) const;
  // The longest wait for that callback (ms, through the time scale): an
  // hour, as long as an update may take by default. A library gives up an
  // update whose device went silent within minutes.
  int AbandonedWaitMs = 3600000;

  std::string FPathBazaNet;
  std::string FPathLib;
  TLabel* FStatus = nullptr;
  TVQRS232_Modem* FXModem = nullptr;  // the modem task's port
  TResultHandler OnGoodResult;
  TResultHandler OnBadResult;
  // The task's own faults, as log lines.
  std::function<void(const std::string&)> OnFault;

  // What the running (or last) exchange handed the library; for tests.
  TNewDevCom* Link() const;
  TR80M_DataDevice* Device() const;
  TK47NetWork* NetWork() const;
  size_t AbandonedWaiting() const { return abandoned_.size(); }
  // The elements whose abandoned updates their libraries have not ended
  // yet, in the order abandoned, ", " between (empty: none).
  std::string AbandonedElements() const;
  // The link objects the task holds (the running exchange's, those of
  // abandoned exchanges still at work, and those kept for reuse).
  size_t LinksKept() const;
  TVQ_BridgeResult& Bridge() { return bridge_; }

 private:
  struct TExchange;
  void BridgeResult(uint32_t exchange, bool good, std::uint8_t code);
  bool StartDataLibrary(TExchange& x, const TVQ_Componentry& element);
  bool StartArcpull(TExchange& x, const TVQ_Componentry& element);
  platform::TLibHandle Library(const std::string& path);
  // The data library the element's device is updated through, by its type
  // in DeviceReestr.ini; empty for a 07.01, whose archive library's break
  // ends its read at once.
  static std::string DataLibraryOf(const TVQ_Componentry& element);
  void Fault(const std::string& text);
  // A link no library works with any more, kept for the next exchange.
  void Retire(std::unique_ptr<TNewDevCom> link);

  TVQ_BridgeResult bridge_;
  std::unique_ptr<TLangvige> FLangvige;
  std::unique_ptr<TExchange> current_;
  std::map<uint32_t, std::unique_ptr<TExchange>> abandoned_;
  // Links of abandoned exchanges whose library has ended with them (its
  // callback came, or a 07.01 read's break cleared the link): a library's
  // protocol may keep pointing at its link after it has reported, so they
  // live as long as the task, and the next exchanges take them before a new
  // one. An abandoned exchange keeps its own link until its library ends.
  std::vector<std::unique_ptr<TNewDevCom>> spareLinks_;
  std::map<std::string, platform::TLibHandle> libraries_;
};

}  // namespace pollkeeper
